#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

// The converter's reading of its temporary AVI file: the video stream's
// length and format at their fixed offsets, its OpenDML super index and the
// standard index chunks it lists, flattened into one table of frames.
namespace framedump {

// The tables' limits: a video beyond them is refused, never cut.
inline constexpr int kMaxChunks = 25;
inline constexpr int kMaxFrames = 10'000;

// Offsets in the temporary AVI file.
inline constexpr std::uint64_t kLengthOffset = 140;       // first stream's length in frames
inline constexpr std::uint64_t kFormatOffset = 172;       // its BITMAPINFOHEADER
inline constexpr std::uint64_t kIndexSearchOffset = 208;  // 32 bytes searched for "indx"

enum class AviinitResult {
    Ok,
    CannotOpen,  // the file cannot be opened
    Malformed,   // not an AVI file of this layout, or its index is damaged
    TooLong,     // more frames or index chunks than the tables hold
};

// The 40-byte BITMAPINFOHEADER of the video stream.
struct VideoFormat {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: rows bottom-up
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;

    // Bytes of one frame's pixels: rows of 24-bit pixels padded to 4 bytes.
    std::uint64_t imageBytes() const;
};

struct IndexChunk {
    std::uint64_t offset = 0;      // of the standard index chunk
    std::uint32_t frames = 0;      // frames it indexes
    std::uint64_t baseOffset = 0;  // its entries' offsets count from here
};

struct FrameEntry {
    std::uint32_t offset = 0;  // of the frame's data from its chunk's base offset
    std::uint32_t size = 0;    // in bytes (the key-frame flag removed)
};

class TempAvi {
public:
    // Parses the file.  On any answer but Ok every table is empty; nothing is
    // read outside the file or written outside the tables.
    AviinitResult Aviinit(const std::filesystem::path& path);

    int frameCount() const { return frameCount_; }
    const VideoFormat& videoFormat() const { return format_; }
    int chunkCount() const { return static_cast<int>(chunks_.size()); }
    // Chunk k = 1 .. chunkCount().
    const IndexChunk& chunk(int k) const { return chunks_[static_cast<std::size_t>(k - 1)]; }
    // Frame n = 0 .. frameCount() - 1.
    const FrameEntry& entry(int n) const { return frameIndexTable_[static_cast<std::size_t>(n)]; }

    // The chunk (1-based) that holds 1-based frame n: the smallest k whose
    // chunks 1..k together reach n; 0 when n is outside the table.
    int excel(int n) const;

private:
    void clear();

    int frameCount_ = 0;
    VideoFormat format_;
    std::vector<IndexChunk> chunks_;
    std::vector<FrameEntry> frameIndexTable_;  // all frames of all chunks, in order
};

// Whether a video of `frames` frames of `frameBytes` bytes each, written in
// RIFF segments of `segmentBytes`, stays within the tables.
bool fitsTables(std::int64_t frames, std::uint64_t frameBytes, std::uint64_t segmentBytes);

// Moves the file position of `fd` to `offset` from `origin` (SEEK_SET,
// SEEK_CUR, SEEK_END) with 64-bit offsets; false on failure.
bool Fseek(int fd, std::int64_t offset, int origin);

// Reads exactly `bytes` bytes at the file position; false when fewer are there.
bool readFully(int fd, void* buffer, std::size_t bytes);

}  // namespace framedump
