#include "platform/media/frame_source.h"

#include <algorithm>

namespace platform::media {
namespace {

// Without an index, a target this close after the run is reached by decoding
// on rather than by moving the demuxer.
constexpr std::int64_t kForwardReach100ns = 10'000'000;
// A jump that lands after its target goes back this much further, doubling
// each time, this many times; then decoding starts from the file's start.
constexpr std::int64_t kFirstBackOff100ns = 10'000'000;
constexpr int kBackOffs = 5;

}  // namespace

FrameSource::FrameSource(MediaFile& file, std::size_t budgetBytes)
    : file_(file), budgetBytes_(budgetBytes) {}

// Which frame of the run covers the target (the last that starts at or
// before it), if the run can tell: a target before the run is only decided
// when the run starts the file (its first frame covers everything before
// it), one at or after the last frame only when the stream has ended.
bool FrameSource::coveringInRun(std::int64_t time100ns, std::size_t* index) const {
    if (run_.empty()) return false;
    auto after =
        std::upper_bound(run_.begin(), run_.end(), time100ns,
                         [](std::int64_t t, const FramePtr& f) { return t < f->time100ns; });
    if (after == run_.begin()) {
        if (!runStartsStream_) return false;
        *index = 0;
        return true;
    }
    if (after == run_.end() && !ended_) return false;
    *index = static_cast<std::size_t>(after - run_.begin()) - 1;
    return true;
}

bool FrameSource::worthDecodingForward(std::int64_t time100ns) const {
    if (run_.empty() || ended_) return false;
    std::int64_t last = run_.back()->time100ns;
    if (time100ns < run_.front()->time100ns) return false;
    std::int64_t key;
    if (file_.indexedKeyFrameBefore(time100ns, &key)) return key <= last;
    return time100ns - last <= kForwardReach100ns;
}

// Appends the decoder's next frame to the run; false at the end.  Frames the
// decoder delivers from the start of the file are all real frames.  Right
// after a jump into the middle, frames before the first key frame, frames
// the decoder marks as drawn from missing references and frames whose time
// cannot be told are dropped.
bool FrameSource::decodeOne() {
    for (;;) {
        FramePtr frame = file_.readVideoFrame();
        if (!frame) {
            ended_ = true;
            return false;
        }
        if (frame->time100ns == kUnknownTime) continue;
        if (fresh_) {
            if (frame->time100ns <= 0) runStartsStream_ = true;
            if (!runStartsStream_ && (!frame->key || frame->corrupt)) {
                lastDropped100ns_ = frame->time100ns;
                continue;
            }
            fresh_ = false;
        }
        if (!run_.empty() && frame->time100ns <= run_.back()->time100ns) continue;  // a repeat
        runBytes_ += frame->bytes;
        run_.push_back(std::move(frame));
        trim();
        return true;
    }
}

void FrameSource::jumpBefore(std::int64_t time100ns) {
    run_.clear();
    runBytes_ = 0;
    cursor_ = 0;
    ended_ = false;
    fresh_ = true;
    lastDropped100ns_ = kUnknownTime;
    runStartsStream_ = time100ns <= 0;
    file_.seekBefore(time100ns);
}

// Drops the oldest frames over the budget, keeping the one last given out.
void FrameSource::trim() {
    while (runBytes_ > budgetBytes_ && run_.size() > 2 && cursor_ > 1) {
        runBytes_ -= run_.front()->bytes;
        run_.pop_front();
        --cursor_;
        runStartsStream_ = false;
    }
}

bool FrameSource::decodePast(std::int64_t time100ns, const std::function<bool()>& cancelled) {
    while (!ended_ && (run_.empty() || run_.back()->time100ns <= time100ns)) {
        if (cancelled && cancelled()) return false;
        // Only frames dropped after the jump, and already past the target:
        // no key frame before it here.
        if (run_.empty() && lastDropped100ns_ != kUnknownTime && lastDropped100ns_ > time100ns)
            return true;
        cursor_ = run_.size();  // frames behind the newest may be trimmed
        decodeOne();
    }
    return true;
}

FramePtr FrameSource::seekTo(std::int64_t time100ns, const std::function<bool()>& cancelled) {
    if (time100ns < 0) time100ns = 0;
    time100ns += file_.roundingAllowance100ns();
    int jumps = 0;
    std::int64_t margin100ns = 0;
    for (;;) {
        if (cancelled && cancelled()) return nullptr;
        std::size_t index;
        if (coveringInRun(time100ns, &index)) {
            cursor_ = index + 1;
            return run_[index];
        }
        if (jumps == 0 && worthDecodingForward(time100ns)) {
            cursor_ = run_.size();
            decodeOne();
            continue;
        }
        if (jumps > 0) {
            // The last jump landed after the target (containers without an
            // index seek by time stamps and may overshoot, a damaged group
            // has no key frame): go back further, and at last to the start.
            if (runStartsStream_ || jumps > kBackOffs) {
                if (run_.empty()) return nullptr;  // not one frame in the file
                cursor_ = 1;
                return run_.front();
            }
            margin100ns = margin100ns == 0 ? kFirstBackOff100ns : margin100ns * 2;
            if (jumps == kBackOffs) margin100ns = time100ns;
        }
        jumpBefore(std::max<std::int64_t>(0, time100ns - margin100ns));
        ++jumps;
        if (!decodePast(time100ns, cancelled)) return nullptr;
    }
}

FramePtr FrameSource::next() {
    if (cursor_ >= run_.size() && !decodeOne()) return nullptr;
    if (cursor_ >= run_.size()) return nullptr;
    return run_[cursor_++];
}

}  // namespace platform::media
