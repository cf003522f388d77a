#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/status.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace platform::media {

// A frame whose time the file cannot tell (no time stamp, and none to count
// on from after a jump).
inline constexpr std::int64_t kUnknownTime = INT64_MIN;

// One decoded video frame in the decoder's own pixel format (a reference to
// the decoder's buffer, not a copy) and its media time.
struct DecodedFrame {
    DecodedFrame(AVFrame* frame, std::int64_t time100ns, bool key);
    ~DecodedFrame();
    DecodedFrame(const DecodedFrame&) = delete;
    DecodedFrame& operator=(const DecodedFrame&) = delete;

    AVFrame* frame;
    std::int64_t time100ns;  // kUnknownTime: not known
    bool key;
    bool corrupt;       // the decoder marked it as drawn from missing references
    std::size_t bytes;  // size of the buffers it holds
};

// How one file's container times become media times; the same for every
// reader of the file, so that its picture and its sound agree.
//
// Media time 0 is the presentation time of the first frame the decoder
// delivers when the file is decoded from its start (not the container's
// stream start time: packed B-frames, streams cut in the middle of a group
// and program streams all differ).  Program streams joined from pieces
// restart their clocks: each later piece is a segment whose times are moved
// to follow on from the piece before.
struct MediaTimeline {
    std::int64_t origin100ns = 0;  // container time (after segment offsets) of media time 0
    struct Segment {
        std::int64_t startPos;     // first byte of the piece
        std::int64_t offset100ns;  // added to the piece's container times
    };
    std::vector<Segment> segments;  // in file order; empty: one piece, no offset
    // Key frames found by reading the whole file, for files whose time
    // stamps cannot be searched (program streams); empty otherwise.
    struct Key {
        std::int64_t pos;
        std::int64_t time100ns;  // container time after the segment offset
    };
    std::vector<Key> keys;
    // Every picture of a stream that carries no times of its own (an MPEG
    // video elementary stream): where its packet starts and when it shows,
    // in file order.  Empty otherwise.
    struct Picture {
        std::int64_t pos;
        std::int64_t time100ns;  // container time
    };
    std::vector<Picture> pictures;
    std::int64_t end100ns = -1;  // container time of the end when read through; -1 unknown
    // Where packets carry only decode times (AVI), the decoder dates each
    // picture its reordering delay after its decode time (one frame for
    // MPEG-4 with B-frames, two for H.264), while the first picture belongs
    // at the first decode time.  The sound is not delayed: its container
    // times count from this much before the origin, so that it starts with
    // the first picture, as in a player that shows chunk n at n frame times.
    std::int64_t pictureDelay100ns = 0;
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

    // `decoderThreads` 0: one per core.  `timeline`: how another reader of the
    // same file counts time (the picture's, for the sound); without it the
    // file works it out, decoding its first frame.
    Status open(const std::filesystem::path& path, Purpose purpose, int decoderThreads = 1,
                std::shared_ptr<const MediaTimeline> timeline = nullptr);
    const MediaInfo& info() const { return info_; }
    bool decoding() const { return decoder_ != nullptr; }
    std::shared_ptr<const MediaTimeline> timeline() const { return timeline_; }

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
    // Until the next seek, frames that no other frame refers to and whose
    // time is before `time100ns` are not decoded (0: every frame is).
    void skipUnreferencedBefore(std::int64_t time100ns) { skipBefore100ns_ = time100ns; }
    // How much later than a time a frame may start and still count as
    // started by then: a quarter of a frame, for the container's rounding of
    // its clock (ASF and Matroska keep milliseconds) and the rounding of the
    // frame time that positions are multiples of.
    std::int64_t roundingAllowance100ns() const;
    // The average time per frame, or 40 ms when the file does not tell.
    std::int64_t frameStep100ns() const;

private:
    bool readAnyPacket();
    bool readPacketForStream();
    bool receive(AVFrame* frame);
    void followSegments(AVPacket* packet);
    void noteIndexShift(const AVPacket* packet);
    std::int64_t indexShiftAt(std::int64_t pos) const;
    void scanWholeFile(MediaTimeline& timeline);
    void scanPictures(MediaTimeline& timeline);
    std::int64_t pictureTime(std::int64_t pos) const;
    void rewind();
    FramePtr decodeVideoFrame();
    std::int64_t origin100ns() const;  // container time of media time 0 for this stream
    std::int64_t toMediaTime(std::int64_t timestamp) const;
    std::int64_t fromMediaTime(std::int64_t time100ns) const;

    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* audioFrame_ = nullptr;
    Purpose purpose_ = Purpose::Video;
    int stream_ = -1;
    std::shared_ptr<const MediaTimeline> timeline_;
    bool demuxEnded_ = false;
    std::int64_t lastTime100ns_ = kUnknownTime;  // media time of the last frame given out
    FramePtr firstVideo_;                        // decoded at open, given out first
    bool firstAudioPending_ = false;  // audioFrame_ holds the first frame, not yet given out
    // Following a program stream's pieces while reading (container times).
    std::size_t segment_ = 0;
    std::int64_t segmentOffset100ns_ = 0;
    std::int64_t lastPacket100ns_ = kUnknownTime;
    std::int64_t lastKnownPos_ = -1;
    std::vector<MediaTimeline::Segment>* foundSegments_ = nullptr;  // while scanning
    std::int64_t skipBefore100ns_ = 0;
    // The decode time of the file's first packet (container time) and
    // whether it carried a presentation time too.
    std::int64_t firstPacket100ns_ = kUnknownTime;
    bool firstPacketTimed_ = false;
    bool chunkCounted_ = false;  // the demuxer dates packets by counting chunks (AVI)
    bool elementary_ = false;    // an MPEG video elementary stream: no times at all
    // Since the last seek: from which packet on (file position) the count
    // differs from the index by how much (container time), in file order.
    struct IndexShift {
        std::int64_t pos;
        std::int64_t shift100ns;
    };
    std::vector<IndexShift> indexShifts_;
    MediaInfo info_;
};

}  // namespace platform::media
