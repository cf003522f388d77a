/*
 * Lays out a small AVI file from a list of chunk plans. write() puts down the headers, then for
 * each plan a super-index entry, the standard index it points to and the raw frame bytes, through
 * one descriptor that is open only during that call. The put helpers all end in raw(), which
 * writes at an absolute offset, so order matters only where ranges overlap, and gaps read back as
 * zero. Set superIndex before write(); the static patch functions reopen the finished file by path
 * and need no builder.
 */
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Writes temporary-AVI files byte by byte in the converter's layout, with
// every offset chosen by the test: chunks anywhere in the file (a sparse file
// reaches past 4 GB without writing it), and any field patched afterwards to
// make a damaged file.
namespace tools_tests {

// The caller keeps the ranges apart: an index takes 32 bytes plus 8 per frame. Frame positions are
// stored as 32-bit distances from baseOffset, so for a valid file the data starts at or above it
// and each frame begins less than 4 GB beyond it.
struct ChunkPlan {
    std::uint64_t indexOffset;  // where the standard index chunk goes
    std::uint64_t baseOffset;   // its base offset
    std::uint64_t dataOffset;   // where its frames' data go, one after another
    std::vector<std::vector<std::uint8_t>> frames;
};

class AviBuilder {
public:
    AviBuilder(int width, int height) : width_(width), height_(height) {}

    // Rows are padded to whole 32-bit words: 66 pixels give (1584 + 31) / 32 = 50 words, so 200
    // bytes a row.
    int frameBytes() const { return ((24 * width_ + 31) / 32) * 4 * height_; }

    void write(const std::filesystem::path& path, const std::vector<ChunkPlan>& chunks) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        std::uint32_t total = 0;
        for (const auto& chunk : chunks) total += static_cast<std::uint32_t>(chunk.frames.size());
        put("RIFF", 0);
        put32(4, 0);
        put("AVI LIST", 8);
        put32(140, total);
        put32(172, 40);
        put32(176, static_cast<std::uint32_t>(width_));
        put32(180, static_cast<std::uint32_t>(height_));
        put16(184, 1);
        put16(186, 24);
        put32(192, static_cast<std::uint32_t>(frameBytes()));
        // The super index right after the format, as the writer puts it,
        // unless the test moves it further.
        put("indx", superIndex);
        put32(superIndex + 4, static_cast<std::uint32_t>(24 + 16 * chunks.size()));
        put16(superIndex + 8, 4);
        put32(superIndex + 12, static_cast<std::uint32_t>(chunks.size()));
        put("00db", superIndex + 16);
        for (std::size_t k = 0; k < chunks.size(); ++k) {
            const ChunkPlan& chunk = chunks[k];
            // Entries follow 32 fixed bytes; at the default position the second one starts at 212
            // + 32 + 16 = 260.
            std::uint64_t entry = superIndex + 32 + 16 * k;
            put64(entry, chunk.indexOffset);
            // This size includes the index chunk's 8-byte header, while the size inside the chunk
            // leaves it out: 56 against 48 for three frames.
            put32(entry + 8, static_cast<std::uint32_t>(32 + 8 * chunk.frames.size()));
            put32(entry + 12, static_cast<std::uint32_t>(chunk.frames.size()));

            put("ix00", chunk.indexOffset);
            put32(chunk.indexOffset + 4, static_cast<std::uint32_t>(24 + 8 * chunk.frames.size()));
            put16(chunk.indexOffset + 8, 2);
            put8(chunk.indexOffset + 11, 1);
            put32(chunk.indexOffset + 12, static_cast<std::uint32_t>(chunk.frames.size()));
            put("00db", chunk.indexOffset + 16);
            put64(chunk.indexOffset + 20, chunk.baseOffset);
            std::uint64_t data = chunk.dataOffset;
            for (std::size_t i = 0; i < chunk.frames.size(); ++i) {
                std::uint64_t at = chunk.indexOffset + 32 + 8 * i;
                // Points at the frame bytes themselves; no chunk header is written in front of
                // them.
                put32(at, static_cast<std::uint32_t>(data - chunk.baseOffset));
                put32(at + 4, static_cast<std::uint32_t>(chunk.frames[i].size()));
                raw(data, chunk.frames[i].data(), chunk.frames[i].size());
                data += chunk.frames[i].size();
            }
        }
        ::close(fd_);
        fd_ = -1;
    }

    // Field offsets for damaging a file afterwards.
    static constexpr std::uint64_t kSuperIndex = 212;
    // Where write() puts the super index.
    std::uint64_t superIndex = kSuperIndex;

    // The file must exist already, since it is opened without O_CREAT; bytes outside the patched
    // four stay as they are.
    static void patch32(const std::filesystem::path& path, std::uint64_t offset,
                        std::uint32_t value) {
        int fd = ::open(path.c_str(), O_RDWR);
        std::uint8_t bytes[4];
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
        [[maybe_unused]] auto written = ::pwrite(fd, bytes, 4, static_cast<off_t>(offset));
        ::close(fd);
    }
    static void patchText(const std::filesystem::path& path, std::uint64_t offset,
                          const char* text) {
        int fd = ::open(path.c_str(), O_RDWR);
        [[maybe_unused]] auto written =
            ::pwrite(fd, text, std::strlen(text), static_cast<off_t>(offset));
        ::close(fd);
    }

private:
    void raw(std::uint64_t offset, const void* data, std::size_t bytes) {
        [[maybe_unused]] auto written = ::pwrite(fd_, data, bytes, static_cast<off_t>(offset));
    }
    // Takes the text first and the offset second, the reverse of the numeric helpers.
    void put(const char* text, std::uint64_t offset) { raw(offset, text, std::strlen(text)); }
    void put8(std::uint64_t offset, std::uint8_t v) { raw(offset, &v, 1); }
    void put16(std::uint64_t offset, std::uint16_t v) {
        std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
        raw(offset, b, 2);
    }
    void put32(std::uint64_t offset, std::uint32_t v) {
        std::uint8_t b[4];
        for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
        raw(offset, b, 4);
    }
    void put64(std::uint64_t offset, std::uint64_t v) {
        put32(offset, static_cast<std::uint32_t>(v));
        put32(offset + 4, static_cast<std::uint32_t>(v >> 32));
    }

    int width_;
    int height_;
    int fd_ = -1;
};

}  // namespace tools_tests
