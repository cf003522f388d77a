#pragma once

#include <cstdint>
#include <optional>

#include "editor/media/media_state.h"

// What the transport needs of the player.
class TransportPlayer {
public:
    virtual ~TransportPlayer() = default;
    // False with no medium open: seeks and rate changes then do nothing.
    virtual bool canSeek() const = 0;
    virtual void run() = 0;
    virtual void pause() = 0;
    virtual void seek(std::int64_t position100ns) = 0;
    virtual std::int64_t position100ns() const = 0;
    virtual void setRate(double rate) = 0;
    virtual void setVolume(int volume) = 0;
};

// What the transport needs of the window: the step timers and the controls
// it enables.
class TransportWindow {
public:
    virtual ~TransportWindow() = default;
    // Starts a timer that is stopped; one that runs keeps running.
    virtual void enableVideoStepTimer() = 0;
    virtual void disableVideoStepTimer() = 0;
    virtual void enableAudioStepTimer() = 0;
    virtual void disableAudioStepTimer() = 0;
    virtual void setPlayEnabled(bool enabled) = 0;
    virtual bool playEnabled() const = 0;
    virtual void focusInfoPanel() = 0;
};

// The live title display's sample counter, as the transport resets and
// reads it.  Each acts only while live titles are armed, shown and loaded.
class LiveTitleCounter {
public:
    virtual ~LiveTitleCounter() = default;
    // Start: the titles begin again from the first.
    virtual void restart() = 0;
    // End: the counter becomes the medium's frame count.
    virtual void toEnd(std::int32_t frameCount) = 0;
    // Stop: the frame the counter stands at, which the picture then shows.
    virtual std::optional<std::int32_t> stopFrame() const = 0;
};

// Playing, pausing and stepping the open medium frame by frame, always
// leaving the position on a frame boundary.  In step mode a forward step also
// plays a short snippet so that the user hears the next frame, then returns
// to it: a video step ends once seven samples have been composed since the
// step, an audio step after one period of the audio step timer.
// UI thread, except countComposedSample (streaming thread).
class Transport {
public:
    Transport(MediaState& media, TransportPlayer& player, TransportWindow& window)
        : media_(media), player_(player), window_(window) {}

    void BT_StartClick();
    void BT_HTFrameClick();
    void BT_PlayClick();
    void BT_StopClick();
    void BT_QJFrameClick();
    void BT_EndClick();
    void SoundBarChange(int volume);
    void JD_1Click();
    void JD_2Click();

    // Video step timer tick (every 50 ms).
    void FTimerTimer();
    // Audio step timer tick (one period).  `period100ns` is the snippet's
    // length in media time: the step ends once the media clock has moved that
    // far since the step, so the output's latency does not shorten what is
    // heard.  Returns the media time still to play when the tick came early
    // (the window checks again then), else 0.
    std::int64_t AATimer2Timer(std::int64_t period100ns);
    // The playback rate now: the slow rate after "2倍", else the opened one.
    double currentRate() const;
    // Media time one audio step plays in a timer period of `periodMs`, at
    // the current rate (at half speed a period of sound covers half the media).
    std::int64_t audioStepMedia100ns(int periodMs) const;
    // The end of the stream: a step that cannot get its seven samples ends.
    void endOfStream();

    // Streaming thread: one video sample composed.
    void countComposedSample();

    // The live display whose counter start, end and stop set (not owned).
    void setLiveCounter(LiveTitleCounter* counter) { live_ = counter; }

private:
    void stepEnd();
    void setPosition(std::int64_t position100ns);

    MediaState& media_;
    TransportPlayer& player_;
    TransportWindow& window_;
    LiveTitleCounter* live_ = nullptr;
};
