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
// After a jump, frames no other frame refers to are decoded only from this
// long before the target on (and cached from there).
constexpr std::int64_t kDecodeEverythingBefore100ns = 2'000'000;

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
        if (frame->time100ns < skippedBefore100ns_) {
            runStartsStream_ = false;  // frames were left out there: not cached
            continue;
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
    skippedBefore100ns_ = 0;
    behindWork_ = Behind{};
    extendedFront_.reset();
    file_.seekBefore(time100ns);
    file_.skipUnreferencedBefore(0);
}

// Drops the oldest frames over the budget (and the half of it that frames
// put in front may take), keeping the one last given out.
void FrameSource::trim() {
    while (runBytes_ > budgetBytes_ + budgetBytes_ / 2 && run_.size() > 2 && cursor_ > 1) {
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
        // Just before the run, where decoding the frames before it (perhaps
        // already under way) brings the target: finish that instead of jumping.
        if (jumps == 0 && extendingBackwardReaches(time100ns)) {
            extendBackward(cancelled);
            if (cancelled && cancelled()) return nullptr;
            if (coveringInRun(time100ns, &index)) continue;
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
        if (margin100ns == 0 && time100ns > kDecodeEverythingBefore100ns) {
            skippedBefore100ns_ = time100ns - kDecodeEverythingBefore100ns;
            file_.skipUnreferencedBefore(skippedBefore100ns_);
        }
        ++jumps;
        if (!decodePast(time100ns, cancelled)) return nullptr;
    }
}

bool FrameSource::extendingBackwardReaches(std::int64_t time100ns) const {
    if (!canExtendBackward() || time100ns >= run_.front()->time100ns) return false;
    if (behindWork_.front == run_.front()) return time100ns >= behindWork_.keepFrom100ns;
    const std::size_t frameBytes = std::max<std::size_t>(run_.front()->bytes, 1);
    const auto kept = static_cast<std::int64_t>(budgetBytes_ / 2 / frameBytes);
    return time100ns >= run_.front()->time100ns - (kept - 1) * file_.frameStep100ns();
}

// Only while less than half the budget is cached before the frame given last:
// the run grows backwards as the user steps back, not without bound.
bool FrameSource::canExtendBackward() const {
    if (!openBehind_ || run_.empty() || runStartsStream_ || run_.front() == extendedFront_)
        return false;
    std::size_t behindCursor = 0;
    for (std::size_t i = 0; i < cursor_ && i < run_.size(); ++i) behindCursor += run_[i]->bytes;
    return behindCursor < budgetBytes_ / 2;
}

// Works a frame at a time and keeps its place when cancelled, so that the
// seeks of a user stepping back (each one interrupts it) do not start it over.
void FrameSource::extendBackward(const std::function<bool()>& cancelled) {
    if (!canExtendBackward()) return;
    if (!behind_) behind_ = openBehind_();
    if (!behind_) {
        openBehind_ = nullptr;
        return;
    }
    Behind& work = behindWork_;
    if (work.front != run_.front()) {
        work = Behind{};
        work.front = run_.front();
        work.front100ns = run_.front()->time100ns;
        behind_->seekBefore(work.front100ns - 1);
        // Only what fits in half the budget is kept: before that, frames no
        // other frame refers to need not be decoded.
        const std::size_t frameBytes = std::max<std::size_t>(run_.front()->bytes, 1);
        const auto kept = static_cast<std::int64_t>(budgetBytes_ / 2 / frameBytes);
        work.keepFrom100ns = work.front100ns - (kept - 1) * file_.frameStep100ns();
        behind_->skipUnreferencedBefore(work.keepFrom100ns);
    }
    for (;;) {
        if (cancelled && cancelled()) return;
        FramePtr frame = behind_->readVideoFrame();
        if (!frame || frame->time100ns >= work.front100ns) break;
        if (frame->time100ns == kUnknownTime) continue;
        if (work.fresh) {
            if (frame->time100ns <= 0) work.startsStream = true;
            if (!work.startsStream && (!frame->key || frame->corrupt)) continue;
            work.fresh = false;
        }
        if (frame->time100ns < work.keepFrom100ns) {
            work.startsStream = false;
            continue;
        }
        if (!work.frames.empty() && frame->time100ns <= work.frames.back()->time100ns) continue;
        work.bytes += frame->bytes;
        work.frames.push_back(std::move(frame));
        while (work.bytes > budgetBytes_ / 2 && work.frames.size() > 1) {
            work.bytes -= work.frames.front()->bytes;
            work.frames.pop_front();
            work.startsStream = false;
        }
    }
    // Done: the frames go in front of the run they were decoded for (then
    // the new front may be extended in turn; a front with nothing before it
    // is not tried again).
    extendedFront_ = run_.front();
    if (!work.frames.empty()) {
        cursor_ += work.frames.size();
        runBytes_ += work.bytes;
        run_.insert(run_.begin(), work.frames.begin(), work.frames.end());
        runStartsStream_ = work.startsStream;
    }
    work = Behind{};
}

FramePtr FrameSource::next() {
    if (cursor_ >= run_.size() && !decodeOne()) return nullptr;
    if (cursor_ >= run_.size()) return nullptr;
    return run_[cursor_++];
}

}  // namespace platform::media
