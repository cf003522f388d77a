#include "platform/media/frame_source.h"

#include <algorithm>

namespace platform::media {
namespace {

// Without an index, a target this close after the run is reached by decoding
// on rather than by moving the demuxer.
constexpr std::int64_t kForwardReach100ns = 10'000'000;

}  // namespace

FrameSource::FrameSource(MediaFile& file, std::size_t budgetBytes)
    : file_(file), budgetBytes_(budgetBytes) {}

// Which frame of the run is nearest the target, if the run can tell: a target
// before the run is only decided when the run starts the file, one after it
// only when the stream has ended.
bool FrameSource::nearestInRun(std::int64_t time100ns, std::size_t* index) const {
    if (run_.empty()) return false;
    auto after =
        std::lower_bound(run_.begin(), run_.end(), time100ns,
                         [](const FramePtr& f, std::int64_t t) { return f->time100ns < t; });
    if (after == run_.end()) {
        if (!ended_) return false;
        *index = run_.size() - 1;
        return true;
    }
    if (after == run_.begin()) {
        if ((*after)->time100ns != time100ns && !runStartsStream_) return false;
        *index = 0;
        return true;
    }
    auto before = after - 1;
    bool earlier = time100ns - (*before)->time100ns <= (*after)->time100ns - time100ns;
    *index = static_cast<std::size_t>((earlier ? before : after) - run_.begin());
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

// Appends the decoder's next frame to the run; false at the end.  Right after
// a jump, frames before the first key frame are dropped: they may lean on
// frames the decoder never saw.
bool FrameSource::decodeOne() {
    for (;;) {
        FramePtr frame = file_.readVideoFrame();
        if (!frame) {
            ended_ = true;
            return false;
        }
        if (fresh_) {
            if (!frame->key && !runStartsStream_) continue;
            fresh_ = false;
            if (frame->time100ns <= 0) runStartsStream_ = true;
        }
        if (!run_.empty() && frame->time100ns <= run_.back()->time100ns) continue;  // out of order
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

FramePtr FrameSource::seekTo(std::int64_t time100ns, const std::function<bool()>& cancelled) {
    if (time100ns < 0) time100ns = 0;
    bool jumped = false;
    std::int64_t margin100ns = 0;
    std::int64_t jumpedTo100ns = 0;
    for (;;) {
        if (cancelled && cancelled()) return nullptr;
        std::size_t index;
        if (nearestInRun(time100ns, &index)) {
            cursor_ = index + 1;
            return run_[index];
        }
        if (!jumped && worthDecodingForward(time100ns)) {
            cursor_ = run_.size();
            decodeOne();
            continue;
        }
        if (jumped) {
            // The last jump landed after the target (containers without an
            // index seek by time stamps and may overshoot): go back further.
            if (jumpedTo100ns <= 0) return nullptr;  // not one frame in the file
            margin100ns = margin100ns == 0 ? 10'000'000 : margin100ns * 2;
        }
        jumpedTo100ns = std::max<std::int64_t>(0, time100ns - margin100ns);
        jumpBefore(jumpedTo100ns);
        jumped = true;
        while (!ended_ && (run_.empty() || run_.back()->time100ns < time100ns)) {
            if (cancelled && cancelled()) return nullptr;
            cursor_ = run_.size();  // frames behind the newest may be trimmed
            decodeOne();
        }
    }
}

FramePtr FrameSource::next() {
    if (cursor_ >= run_.size() && !decodeOne()) return nullptr;
    if (cursor_ >= run_.size()) return nullptr;
    return run_[cursor_++];
}

}  // namespace platform::media
