#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/media/media_file.h"
#include "platform/media/playback_clock.h"

namespace platform::media {

// Sound out through QAudioSink, on a thread of its own with its own reader of
// the file, so sound never waits for video decoding.  Its methods are called
// on the UI thread; they return when the audio thread has done them.
class AudioOutput {
public:
    // nullptr when the machine has no sound device or the file's sound
    // cannot be decoded.
    // `timeline`: how the picture counts time (none for a sound file).
    static std::unique_ptr<AudioOutput> create(const std::filesystem::path& path, int volume,
                                               std::shared_ptr<const MediaTimeline> timeline);
    virtual ~AudioOutput() = default;  // stops and joins the audio thread

    // Plays from `time100ns` at `rate` (sound slowed with the picture).
    virtual void start(std::int64_t time100ns, double rate) = 0;
    virtual void pause() = 0;
    virtual void setVolume(int volume) = 0;  // 0..10000
    virtual const AudioPosition& position() const = 0;
};

}  // namespace platform::media
