/*
 * Works out media time on demand, from the anchor that start or hold sets or from the sound's
 * position; one mutex keeps anchor, rate and running state consistent across threads.
 */
#include "platform/media/playback_clock.h"

#include <algorithm>

namespace platform::media {

std::int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PlaybackClock::setAudioPosition(const AudioPosition* audio) {
    std::lock_guard guard(lock_);
    audio_ = audio;
}

void PlaybackClock::start(std::int64_t time100ns, double rate) {
    std::lock_guard guard(lock_);
    running_ = true;
    rate_ = rate;
    anchor100ns_ = time100ns;
    anchorAt_ = Steady::now();
    // Without this reset, a start at an earlier time, as after a backward seek, would keep telling
    // the old maximum.
    highest100ns_ = time100ns;
}

void PlaybackClock::hold(std::int64_t time100ns) {
    std::lock_guard guard(lock_);
    running_ = false;
    anchor100ns_ = time100ns;
}

bool PlaybackClock::running() const {
    std::lock_guard guard(lock_);
    return running_;
}

std::int64_t PlaybackClock::now100ns() const {
    std::lock_guard guard(lock_);
    if (!running_) return anchor100ns_;
    std::int64_t now100ns;
    // While sound is heard, its position leads; between the device's reads
    // the time since the last read is added at the playback rate.
    if (audio_ != nullptr && audio_->valid.load()) {
        auto sinceReadNs = static_cast<double>(steadyNowNs() - audio_->readAtNs.load());
        // A read 20 ms old at rate 2 adds 20,000,000 / 100 * 2 = 400,000 units, or 40 ms.
        now100ns =
            audio_->time100ns.load() + static_cast<std::int64_t>(sinceReadNs / 100.0 * rate_);
    } else {
        auto elapsed =
            std::chrono::duration<double, std::ratio<1, 10'000'000>>(Steady::now() - anchorAt_);
        now100ns = anchor100ns_ + static_cast<std::int64_t>(elapsed.count() * rate_);
    }
    // After 1,000,000 was told, a sound position of 600,000 still yields 1,000,000 until the sound
    // catches up.
    highest100ns_ = std::max(highest100ns_, now100ns);
    return highest100ns_;
}

}  // namespace platform::media
