#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <sys/uio.h>

#include "platform/gdi/bitmap.h"
#include "platform/status.h"

// Writes an uncompressed AVI file in the OpenDML layout: RGB24 video as the
// first stream, optional 16-bit PCM audio as the second.
//
// Layout (all offsets absolute, little-endian):
//   RIFF 'AVI '  LIST 'hdrl' { avih, LIST 'strl' { strh, strf, indx }, ...,
//                              LIST 'odml' { dmlh } }
//                LIST 'movi' { 00db, 01wb chunks ..., ix00, ix01 }
//   RIFF 'AVIX'  LIST 'movi' { ... ix00, ix01 }           (one per segment)
// The video stream's header and format therefore sit at fixed offsets: its
// length in frames at 140, its BITMAPINFOHEADER at 172 and its super index
// ("indx") at 212.  Every RIFF segment ends with one standard index chunk per
// stream, and the stream's super index lists them: {uint64 offset, uint32
// size, uint32 duration}.  A standard index chunk holds the segment's base
// offset (its LIST 'movi') and per chunk {uint32 offset of the data from that
// base, uint32 size}; bit 31 of the size would mark a non-key frame and is
// never set, every uncompressed frame being a key frame.
//
// Offsets are 64-bit throughout; each segment stays below segmentBytes (1 GiB
// by default, as other muxers do), so files of any size are written.
namespace platform::media {

struct AviVideoFormat {
    int width = 0;
    int height = 0;
    // Frames per second as rate / scale.
    std::uint32_t rate = 25;
    std::uint32_t scale = 1;
};

struct AviAudioFormat {
    int sampleRate = 44100;
    int channels = 2;  // 16-bit samples, interleaved
};

struct AviWriterOptions {
    std::uint64_t segmentBytes = std::uint64_t{1} << 30;
    // Entries reserved in each stream's super index: the segments a file can have.
    std::uint32_t superIndexEntries = 256;
};

class AviWriter {
public:
    AviWriter() = default;
    ~AviWriter();  // closes without finishing when finish() was not called
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Creates (or empties) the file and writes the headers.
    Status open(const std::filesystem::path& path, const AviVideoFormat& video,
                std::optional<AviAudioFormat> audio = std::nullopt, AviWriterOptions options = {});

    // One frame of the video's size: rows are written bottom-up, padded to 4 bytes.
    Status writeVideoFrame(const gdi::ConstImageView& frame);
    // Interleaved 16-bit PCM samples of the audio's format; whole sample frames only.
    Status writeAudio(const std::int16_t* samples, std::size_t sampleFrames);

    // Writes the last index chunks and completes the headers; the file is
    // then complete and closed.
    Status finish();
    // Closes the file as it stands (it is left incomplete).
    void close();

    bool isOpen() const { return fd_ >= 0; }
    std::int64_t videoFrames() const { return video_.total; }
    // Segments begun so far: the standard index chunks the video stream will have.
    int segments() const { return static_cast<int>(video_.superIndex.size()) + 1; }
    std::uint32_t frameBytes() const { return frameBytes_; }

private:
    struct IndexEntry {
        std::uint32_t offset;
        std::uint32_t size;
    };
    struct SuperEntry {
        std::uint64_t offset;
        std::uint32_t size;
        std::uint32_t duration;
    };
    struct Stream {
        Stream(const char* chunk, const char* index) {
            std::copy(chunk, chunk + 4, chunkId);
            std::copy(index, index + 4, indexId);
        }
        char chunkId[4];
        char indexId[4];
        std::uint64_t strhOffset = 0;
        std::uint64_t indxOffset = 0;
        std::vector<IndexEntry> entries;  // of the current segment
        std::uint32_t segmentDuration = 0;
        std::vector<SuperEntry> superIndex;
        std::int64_t total = 0;  // frames, or audio sample frames
        std::uint32_t largestChunk = 0;
    };

    Status writeChunk(Stream& stream, const iovec* parts, int count, std::size_t bytes,
                      std::uint32_t duration);
    Status appendParts(const iovec* parts, int count);
    Status endSegment();
    Status beginMovi();
    Status beginSegment();
    Status writeIndexChunk(Stream& stream);
    Status append(const void* data, std::size_t bytes);
    Status patch(std::uint64_t offset, const void* data, std::size_t bytes);
    Status patch32(std::uint64_t offset, std::uint32_t value);
    Status fail(const char* what);

    int fd_ = -1;
    std::filesystem::path path_;
    AviWriterOptions options_;
    AviVideoFormat videoFormat_;
    std::optional<AviAudioFormat> audioFormat_;
    std::uint32_t frameBytes_ = 0;
    std::uint64_t end_ = 0;         // file length written so far
    std::uint64_t riffOffset_ = 0;  // current RIFF segment
    std::uint64_t moviOffset_ = 0;  // its LIST 'movi': the base of its index entries
    std::uint64_t firstRiffFrames_ = 0;
    std::uint64_t dmlhOffset_ = 0;
    bool firstSegment_ = true;
    bool failed_ = false;
    Stream video_{"00db", "ix00"};
    Stream audio_{"01wb", "ix01"};
    std::vector<iovec> rows_;  // one frame's rows in file order
};

}  // namespace platform::media
