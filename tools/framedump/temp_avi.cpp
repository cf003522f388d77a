/*
 * Parses the temporary AVI's header and its two-level index into tables that locate each frame.
 * Aviinit reads the frame count and picture format at fixed offsets, finds the super index, then
 * loads the index chunks it lists; excel maps a frame number to the chunk whose base offset
 * applies to it. A refused file leaves the tables empty. Fseek and readFully, which the export
 * uses too, work on the descriptor's own position, so a seek must directly precede its read.
 */
#include "tools/framedump/temp_avi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace framedump {
namespace {

constexpr std::uint32_t kKeyFrameFlag = 0x80000000u;  // set in an entry's size: not a key frame
constexpr std::size_t kIndexHeaderBytes = 32;         // of a super or standard index chunk
constexpr std::uint32_t kMaxSide = 32768;

std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Little-endian, put together byte by byte, so neither alignment nor host order matters. The top
// byte is widened first because as an int it could shift into the sign bit.
std::uint32_t get32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint64_t get64(const std::uint8_t* p) {
    return get32(p) | static_cast<std::uint64_t>(get32(p + 4)) << 32;
}

class File {
public:
    explicit File(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    std::uint64_t size() const {
        struct stat status {};
        // A failed fstat counts as an empty file, which the bounds check on the first index chunk
        // then refuses.
        return ::fstat(fd_, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    }
    // Exactly `bytes` bytes at `offset`, all inside the file.
    bool read(std::uint64_t offset, void* buffer, std::size_t bytes) const {
        return Fseek(fd_, static_cast<std::int64_t>(offset), SEEK_SET) &&
               readFully(fd_, buffer, bytes);
    }

private:
    int fd_;
};

}  // namespace

// Rows are padded to 4 bytes and a negative height counts by its magnitude: for 5 by -3 pixels, 15
// bytes are padded to 16, and 3 rows make 48.
std::uint64_t VideoFormat::imageBytes() const {
    const std::uint64_t line = ((24ull * static_cast<std::uint32_t>(width) + 31) / 32) * 4;
    const auto rows = static_cast<std::uint64_t>(height < 0 ? -std::int64_t{height} : height);
    return line * rows;
}

// Estimates whether a video fits the frame and chunk tables. With 1 GiB segments and 921600-byte
// frames a segment holds 1165 frames, so 10000 frames round up to 9 segments. segmentBytes must
// exceed 8192, as the subtraction is unsigned. A frame count of 0 or less passes.
bool fitsTables(std::int64_t frames, std::uint64_t frameBytes, std::uint64_t segmentBytes) {
    if (frames <= 0) return true;
    if (frames > kMaxFrames) return false;
    // Each frame costs its chunk header and its index entry; the segment's
    // own headers and index headers are a few kilobytes at most.
    const std::uint64_t perSegment = (segmentBytes - 8192) / (frameBytes + 16);
    // Not even one frame fits a segment; returning here also keeps the next division from dividing
    // by zero.
    if (perSegment == 0) return false;
    const std::uint64_t segments =
        (static_cast<std::uint64_t>(frames) + perSegment - 1) / perSegment;
    return segments <= kMaxChunks;
}

bool Fseek(int fd, std::int64_t offset, int origin) {
    return ::lseek(fd, static_cast<off_t>(offset), origin) >= 0;
}

bool readFully(int fd, void* buffer, std::size_t bytes) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    while (bytes > 0) {
        // read may return fewer bytes than asked, so the loop goes on. An interrupted call is
        // retried, and reaching the end of the file early counts as failure.
        ssize_t got = ::read(fd, p, bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        bytes -= static_cast<std::size_t>(got);
    }
    return true;
}

void TempAvi::clear() {
    frameCount_ = 0;
    format_ = {};
    chunks_.clear();
    frameIndexTable_.clear();
}

// Finds the 1-based chunk that holds the 1-based frame n, or 0 if none does. With chunks of 300,
// 300 and 100 frames, 301 gives 2 and 701 gives 0; a chunk without frames is passed over.
int TempAvi::excel(int n) const {
    std::int64_t reached = 0;
    for (std::size_t k = 0; k < chunks_.size(); ++k) {
        reached += chunks_[k].frames;
        if (n >= 1 && reached >= n) return static_cast<int>(k + 1);
    }
    return 0;
}

// Every count, offset and size read from the file is checked before it sizes
// a table or moves the file position: a damaged file is refused, never read
// past its end or past the tables.
AviinitResult TempAvi::Aviinit(const std::filesystem::path& path) {
    clear();
    File file(path);
    if (!file.isOpen()) return AviinitResult::CannotOpen;
    const std::uint64_t fileSize = file.size();
    // Empties the tables again, so a parse that fails halfway leaves no partial index behind.
    auto refuse = [this](AviinitResult result) {
        clear();
        return result;
    };

    std::uint8_t head[16];
    if (!file.read(0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "AVI LIST", 8) != 0)
        return refuse(AviinitResult::Malformed);

    std::uint8_t bytes[40];
    if (!file.read(kLengthOffset, bytes, 4)) return refuse(AviinitResult::Malformed);
    const std::uint32_t frameCount = get32(bytes);
    if (!file.read(kFormatOffset, bytes, 40)) return refuse(AviinitResult::Malformed);
    format_.size = get32(bytes);
    format_.width = static_cast<std::int32_t>(get32(bytes + 4));
    format_.height = static_cast<std::int32_t>(get32(bytes + 8));
    format_.planes = get16(bytes + 12);
    format_.bitCount = get16(bytes + 14);
    format_.compression = get32(bytes + 16);
    format_.sizeImage = get32(bytes + 20);
    const std::int64_t rows = format_.height < 0 ? -std::int64_t{format_.height} : format_.height;
    if (format_.size < 40 || format_.width <= 0 ||
        format_.width > static_cast<std::int32_t>(kMaxSide) || rows == 0 || rows > kMaxSide ||
        format_.bitCount != 24 || format_.compression != 0)
        return refuse(AviinitResult::Malformed);
    const std::uint64_t imageBytes = format_.imageBytes();
    if (frameCount == 0) return refuse(AviinitResult::Malformed);
    if (frameCount > kMaxFrames) return refuse(AviinitResult::TooLong);

    // The super index: "indx" somewhere in the 32 bytes at 208.
    std::uint8_t window[32];
    if (!file.read(kIndexSearchOffset, window, sizeof window))
        return refuse(AviinitResult::Malformed);
    // 0 marks not found; a match cannot yield it, as the search starts well inside the file.
    std::uint64_t superIndex = 0;
    for (std::size_t i = 0; i + 4 <= sizeof window; ++i)
        if (std::memcmp(window + i, "indx", 4) == 0) {
            superIndex = kIndexSearchOffset + i;
            break;
        }
    if (superIndex == 0) return refuse(AviinitResult::Malformed);
    std::uint8_t header[kIndexHeaderBytes];
    if (!file.read(superIndex, header, sizeof header)) return refuse(AviinitResult::Malformed);
    const std::uint32_t superBytes = get32(header + 4);
    const std::uint32_t chunkCount = get32(header + 12);
    if (get16(header + 8) != 4 || header[11] != 0 || chunkCount == 0)
        return refuse(AviinitResult::Malformed);
    if (chunkCount > kMaxChunks) return refuse(AviinitResult::TooLong);
    // The size field leaves out the 8-byte chunk header, hence 24 bytes plus 16 per entry: 3
    // chunks need at least 72.
    if (superBytes < kIndexHeaderBytes - 8 + 16ull * chunkCount)
        return refuse(AviinitResult::Malformed);

    std::uint8_t entries[16 * kMaxChunks];
    if (!file.read(superIndex + kIndexHeaderBytes, entries, 16ull * chunkCount))
        return refuse(AviinitResult::Malformed);
    std::uint64_t indexed = 0;
    for (std::uint32_t k = 0; k < chunkCount; ++k) {
        IndexChunk chunk;
        chunk.offset = get64(entries + 16 * k);
        chunk.frames = get32(entries + 16 * k + 12);
        indexed += chunk.frames;
        // Checked while summing, so the total is bounded before it sizes the frame table.
        if (indexed > kMaxFrames) return refuse(AviinitResult::TooLong);
        chunks_.push_back(chunk);
    }
    // The index may list more frames than the header counts, but not fewer, or some frame would
    // have no entry.
    if (indexed < frameCount) return refuse(AviinitResult::Malformed);

    frameIndexTable_.reserve(indexed);
    std::vector<std::uint8_t> raw;
    for (IndexChunk& chunk : chunks_) {
        // Compared by subtraction once the offset is known to lie within the file, since adding to
        // an offset read from it could wrap.
        if (chunk.offset > fileSize || fileSize - chunk.offset < kIndexHeaderBytes ||
            !file.read(chunk.offset, header, sizeof header))
            return refuse(AviinitResult::Malformed);
        const std::uint32_t chunkBytes = get32(header + 4);
        const std::uint32_t inUse = get32(header + 12);
        if (header[0] != 'i' || header[1] != 'x' || get16(header + 8) != 2 || header[11] != 1 ||
            inUse < chunk.frames || chunkBytes < kIndexHeaderBytes - 8 + 8ull * chunk.frames)
            return refuse(AviinitResult::Malformed);
        chunk.baseOffset = get64(header + 20);
        raw.resize(8ull * chunk.frames);
        if (fileSize - chunk.offset - kIndexHeaderBytes < raw.size() ||
            !file.read(chunk.offset + kIndexHeaderBytes, raw.data(), raw.size()))
            return refuse(AviinitResult::Malformed);
        for (std::uint32_t i = 0; i < chunk.frames; ++i) {
            FrameEntry entry;
            entry.offset = get32(raw.data() + 8 * i);
            // The top bit is a flag and no part of the size: 0x80000064 means 100 bytes.
            entry.size = get32(raw.data() + 8 * i + 4) & ~kKeyFrameFlag;
            // The frame's bytes must fit the picture and lie inside the file.
            if (entry.size > imageBytes || chunk.baseOffset > fileSize ||
                fileSize - chunk.baseOffset < std::uint64_t{entry.offset} + entry.size)
                return refuse(AviinitResult::Malformed);
            frameIndexTable_.push_back(entry);
        }
    }
    // Set last, so a nonzero count means that the whole index was accepted.
    frameCount_ = static_cast<int>(frameCount);
    return AviinitResult::Ok;
}

}  // namespace framedump
