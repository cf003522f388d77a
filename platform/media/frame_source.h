#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "platform/media/media_file.h"

namespace platform::media {

// Frame-exact access to the video of a MediaFile.
//
// It keeps the frames decoded since the last jump of the demuxer as one
// contiguous run in presentation order (references to the decoder's buffers,
// within a byte budget), so that a step back inside that run costs nothing and
// a step forward only decodes the next frame.  A seek outside the run moves
// the demuxer to a key frame before the target and decodes forward; on the
// way, frames no other frame refers to are not decoded until shortly before
// the target.  With a second reader of the file (setReaderBehind), idle time
// decodes the frames just before the run, so that stepping back across the
// start of a group finds them cached.
// Decoding-thread only.
class FrameSource {
public:
    explicit FrameSource(MediaFile& file, std::size_t budgetBytes = 256u << 20);

    // The frame whose display interval covers `time100ns` (give or take the
    // file's rounding allowance): the last frame that starts at or before it, the
    // first frame for anything before that, the last one for anything after
    // it; nullptr when the file has no frame at all or `cancelled` said so.
    // Afterwards next() continues after that frame.
    FramePtr seekTo(std::int64_t time100ns, const std::function<bool()>& cancelled = {});
    // The frame after the one given last; nullptr at the end of the stream.
    FramePtr next();

    bool atEnd() const { return ended_ && cursor_ >= run_.size(); }
    std::size_t cachedFrames() const { return run_.size(); }

    // Opens a second reader of the same file on demand, for extendBackward.
    void setReaderBehind(std::function<std::unique_ptr<MediaFile>()> open) {
        openBehind_ = std::move(open);
    }
    // Whether extendBackward has work: the run does not start the file and
    // the frames before it have not been decoded yet.
    bool canExtendBackward() const;
    // Idle work: decodes the frames before the run with the second reader
    // and puts up to half the budget of them in front of it.  Stops early,
    // changing nothing, when `cancelled` says so.
    void extendBackward(const std::function<bool()>& cancelled);

private:
    bool coveringInRun(std::int64_t time100ns, std::size_t* index) const;
    bool extendingBackwardReaches(std::int64_t time100ns) const;
    bool decodePast(std::int64_t time100ns, const std::function<bool()>& cancelled);
    bool worthDecodingForward(std::int64_t time100ns) const;
    bool decodeOne();
    void jumpBefore(std::int64_t time100ns);
    void trim();

    MediaFile& file_;
    std::size_t budgetBytes_;
    std::deque<FramePtr> run_;
    std::size_t runBytes_ = 0;
    std::size_t cursor_ = 0;                        // index in run_ of the frame next() gives
    bool runStartsStream_ = false;                  // run_.front() is the file's first frame
    bool ended_ = false;                            // the decoder has given its last frame
    bool fresh_ = true;                             // nothing decoded since open or the last jump
    std::int64_t lastDropped100ns_ = kUnknownTime;  // time of the last frame dropped since it
    std::int64_t skippedBefore100ns_ = 0;           // frames before this were partly not decoded
    std::function<std::unique_ptr<MediaFile>()> openBehind_;
    std::unique_ptr<MediaFile> behind_;
    // run_.front() when extendBackward last ran (held, so that its address is
    // not taken by another frame).
    FramePtr extendedFront_;
    // The frames before the run decoded so far, for the run that starts at `front`.
    struct Behind {
        FramePtr front;
        std::int64_t front100ns = 0;
        std::int64_t keepFrom100ns = 0;  // earlier frames are not kept (nor all decoded)
        std::deque<FramePtr> frames;
        std::size_t bytes = 0;
        bool fresh = true;
        bool startsStream = false;
    };
    Behind behindWork_;
};

}  // namespace platform::media
