#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/media/media_file.h"

namespace platform::media {

// Frame-exact access to the video of a MediaFile.
//
// It keeps the frames decoded since the last jump of the demuxer as one
// contiguous run in presentation order (references to the decoder's buffers,
// within a byte budget), so that a step back inside that run costs nothing and
// a step forward only decodes the next frame.  A seek outside the run moves
// the demuxer to a key frame before the target and decodes forward.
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

private:
    bool coveringInRun(std::int64_t time100ns, std::size_t* index) const;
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
};

}  // namespace platform::media
