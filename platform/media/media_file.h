#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>

#include "platform/status.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace platform::media {

// One decoded video frame in the decoder's own pixel format (a reference to
// the decoder's buffer, not a copy) and its media time.
struct DecodedFrame {
    DecodedFrame(AVFrame* frame, std::int64_t time100ns, bool key);
    ~DecodedFrame();
    DecodedFrame(const DecodedFrame&) = delete;
    DecodedFrame& operator=(const DecodedFrame&) = delete;

    AVFrame* frame;
    std::int64_t time100ns;
    bool key;
    std::size_t bytes;  // size of the buffers it holds
};
using FramePtr = std::shared_ptr<const DecodedFrame>;

// What is known of a file without decoding it to the end.
struct MediaInfo {
    bool hasVideo = false;
    bool hasAudio = false;
    int width = 0;
    int height = 0;
    double averageFrameTime100ns = 0;  // 0: the file does not tell
    std::int64_t duration100ns = 0;
};

// A demuxer with one decoder: either the best video stream or the best audio
// stream of a file.  Packets of other streams are skipped, so video and audio
// each read the file through their own MediaFile and seek independently.
// Not thread-safe: one thread uses it at a time.
class MediaFile {
public:
    enum class Purpose { Video, Audio };

    MediaFile();
    ~MediaFile();
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    // `decoderThreads` 0: one per core.
    Status open(const std::filesystem::path& path, Purpose purpose, int decoderThreads = 1);
    const MediaInfo& info() const { return info_; }
    bool decoding() const { return decoder_ != nullptr; }

    // The next video frame in presentation order; nullptr at the end.
    FramePtr readVideoFrame();
    // The next decoded audio frame (owned by the file until the next call) and
    // its media time; nullptr at the end.
    const AVFrame* readAudioFrame(std::int64_t* time100ns);
    const AVCodecContext* decoder() const { return decoder_; }

    // Moves the demuxer to a key frame at or before `time100ns` (as far as the
    // container allows) and flushes the decoder.
    void seekBefore(std::int64_t time100ns);
    // From the container's index: the time of the last key frame at or
    // before `time100ns`; false when the container keeps no index.
    bool indexedKeyFrameBefore(std::int64_t time100ns, std::int64_t* keyTime100ns) const;

private:
    bool readPacketForStream();
    std::int64_t toMediaTime(std::int64_t timestamp) const;
    std::int64_t fromMediaTime(std::int64_t time100ns) const;

    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* audioFrame_ = nullptr;
    int stream_ = -1;
    std::int64_t originTimestamp_ = 0;  // first frame's time, in the stream's time base
    bool demuxEnded_ = false;
    bool decoderDrained_ = false;
    std::int64_t lastTime100ns_ = -1;
    MediaInfo info_;
};

}  // namespace platform::media
