#include "editor/media/transport.h"

#include <cmath>

#include "editor/media/frame_arithmetic.h"

namespace {

constexpr std::int32_t kSamplesPerVideoStep = 7;

}  // namespace

// The graph shows the frame that covers the position it is given, while the
// time panel names the position rounded to a frame.  A position between two
// frames (the end of a file whose length is not a whole number of frames,
// a step from where playback was paused) would show the frame before the one
// the panel names; the graph is given the start of the panel's frame.
void Transport::setPosition(std::int64_t position100ns) {
    if (player_.canSeek())
        player_.seek(frame_arithmetic::framePosition(position100ns, media_.FrameTime));
}

void Transport::BT_StartClick() {
    player_.pause();
    if (live_) live_->restart();
    media_.CurrentPosition = 0;
    setPosition(0);
    window_.setPlayEnabled(true);
}

void Transport::BT_HTFrameClick() {
    player_.pause();
    if (!player_.canSeek()) return;
    const std::int64_t position = player_.position100ns();
    media_.CurrentPosition = position < media_.FrameTime ? 0 : position - media_.FrameTime;
    setPosition(media_.CurrentPosition);
    if (!window_.playEnabled()) window_.setPlayEnabled(true);
}

void Transport::BT_PlayClick() {
    player_.run();
    if (media_.StepMode) media_.StepPlaying = true;
}

void Transport::BT_StopClick() {
    player_.pause();
    if (media_.StepMode) media_.StepPlaying = false;
    if (!player_.canSeek() || media_.FrameTime <= 0) return;
    media_.CurrentPosition = player_.position100ns();
    media_.CurrentFrame = frame_arithmetic::frameAt(media_.CurrentPosition, media_.FrameTime);
    media_.CurrentPosition = static_cast<std::int64_t>(media_.CurrentFrame) * media_.FrameTime;
    setPosition(media_.CurrentPosition);
    if (auto frame = live_ ? live_->stopFrame() : std::nullopt) {
        media_.CurrentPosition = static_cast<std::int64_t>(*frame) * media_.FrameTime;
        setPosition(media_.CurrentPosition);
    }
}

void Transport::BT_QJFrameClick() {
    player_.pause();
    if (!player_.canSeek()) return;
    media_.CurrentPosition = player_.position100ns();
    if (media_.MediaDuration - media_.FrameTime > media_.CurrentPosition)
        media_.CurrentPosition += media_.FrameTime;
    else
        media_.CurrentPosition = media_.MediaDuration;
    setPosition(media_.CurrentPosition);
    if (!media_.StepMode) return;
    media_.SamplesSinceStep = 0;
    media_.StepTarget = media_.CurrentPosition;
    media_.StepArmed = true;
    if (media_.AudioMode)
        window_.enableAudioStepTimer();
    else
        window_.enableVideoStepTimer();
    player_.run();
}

void Transport::BT_EndClick() {
    player_.pause();
    if (live_) live_->toEnd(frame_arithmetic::frameAt(media_.MediaDuration, media_.FrameTime));
    media_.CurrentPosition = media_.MediaDuration;
    setPosition(media_.CurrentPosition);
    window_.setPlayEnabled(false);
}

void Transport::SoundBarChange(int volume) {
    player_.setVolume(volume);
    window_.focusInfoPanel();
}

void Transport::JD_1Click() {
    if (player_.canSeek()) player_.setRate(media_.OpenedRate);
    media_.SlowRateMarker = false;
}

void Transport::JD_2Click() {
    media_.SlowRate = media_.OpenedRate / 2;
    if (player_.canSeek()) player_.setRate(media_.SlowRate);
    media_.SlowRateMarker = true;
}

void Transport::FTimerTimer() {
    if (!media_.StepArmed || media_.SamplesSinceStep < kSamplesPerVideoStep) return;
    window_.disableVideoStepTimer();
    media_.StepArmed = false;
    stepEnd();
}

std::int64_t Transport::AATimer2Timer(std::int64_t period100ns) {
    if (!media_.StepArmed) return 0;
    if (player_.canSeek()) {
        const std::int64_t played = player_.position100ns() - media_.StepTarget;
        if (played < period100ns) return period100ns - played;
    }
    window_.disableAudioStepTimer();
    media_.StepArmed = false;
    stepEnd();
    return 0;
}

double Transport::currentRate() const {
    const double rate = media_.SlowRateMarker ? media_.SlowRate : media_.OpenedRate;
    return rate > 0 ? rate : 1.0;
}

std::int64_t Transport::audioStepMedia100ns(int periodMs) const {
    return std::llround(periodMs * 10'000.0 * currentRate());
}

void Transport::endOfStream() {
    if (!media_.StepArmed) return;
    window_.disableVideoStepTimer();
    window_.disableAudioStepTimer();
    media_.StepArmed = false;
    stepEnd();
}

void Transport::stepEnd() {
    player_.pause();
    setPosition(media_.StepTarget);
}

void Transport::countComposedSample() {
    if (!media_.StepArmed) return;
    std::int32_t count = media_.SamplesSinceStep.load();
    while (count < kSamplesPerVideoStep &&
           !media_.SamplesSinceStep.compare_exchange_weak(count, count + 1)) {
    }
}
