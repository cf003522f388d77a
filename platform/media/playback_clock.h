#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

namespace platform::media {

// Where the sound device is in the media: the time of the sample being heard
// and when that was read.  Written by the audio thread, read by the clock.
struct AudioPosition {
    std::atomic<bool> valid{false};
    std::atomic<std::int64_t> time100ns{0};
    std::atomic<std::int64_t> readAtNs{0};  // steady clock, nanoseconds
};

// The media clock playback is paced by: the system clock, or the sound
// device's position while sound is playing.  While it runs it never goes
// back: the system clock runs on while the device starts, and the device's
// first positions can be behind it by the device's latency.  Any thread may
// read it; the UI thread sets it.
class PlaybackClock {
public:
    void setAudioPosition(const AudioPosition* audio);
    // Starts counting from `time100ns` at `rate`.
    void start(std::int64_t time100ns, double rate);
    // Stops counting and holds `time100ns`.
    void hold(std::int64_t time100ns);
    std::int64_t now100ns() const;
    bool running() const;

private:
    using Steady = std::chrono::steady_clock;
    mutable std::mutex lock_;
    bool running_ = false;
    double rate_ = 1.0;
    std::int64_t anchor100ns_ = 0;
    Steady::time_point anchorAt_{};
    mutable std::int64_t highest100ns_ = 0;  // the latest time told since start
    const AudioPosition* audio_ = nullptr;
};

std::int64_t steadyNowNs();

}  // namespace platform::media
