/*
 * Drives a Transport's click and timer handlers by hand and checks where the player lands, with
 * fakes in place of a real player and window. One MediaState is shared by the test and the
 * transport, and the fakes record what they are asked to do. Nothing moves by itself: a test plays
 * the part of time by writing the position, counting samples and calling the timer handler. Out of
 * step mode one click does the whole move; in step mode a click arms a step and starts playing,
 * and a later tick or the end of the stream finishes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/media/transport.h"

namespace {

// Positions count units of 100 ns, so 400000 is 40 ms, one frame at 25 frames a second.
constexpr std::int64_t kPal = 400000;

// run() only sets a flag and does not advance the position; a test that needs playback to progress
// writes position itself, which leaves no entry in seeks.
struct FakePlayer : TransportPlayer {
    bool open = true;
    bool running = false;
    std::int64_t position = 0;
    double rate = 1.0;
    int volume = -1;
    std::vector<std::int64_t> seeks;

    bool canSeek() const override { return open; }
    void run() override { running = true; }
    void pause() override { running = false; }
    void seek(std::int64_t t) override {
        position = t;
        seeks.push_back(t);
    }
    std::int64_t position100ns() const override { return position; }
    void setRate(double r) override { rate = r; }
    void setVolume(int v) override { volume = v; }
};

struct FakeWindow : TransportWindow {
    bool videoTimer = false, audioTimer = false, play = true;
    int focusMoves = 0;
    void enableVideoStepTimer() override { videoTimer = true; }
    void disableVideoStepTimer() override { videoTimer = false; }
    void enableAudioStepTimer() override { audioTimer = true; }
    void disableAudioStepTimer() override { audioTimer = false; }
    void setPlayEnabled(bool enabled) override { play = enabled; }
    bool playEnabled() const override { return play; }
    void focusInfoPanel() override { ++focusMoves; }
};

class TransportTest : public ::testing::Test {
protected:
    TransportTest() {
        // The transport is already built when this body runs, so it has to read these values at
        // each click and not keep copies from its construction.
        media.FrameTime = kPal;
        media.MediaDuration = 100 * kPal;
    }
    MediaState media;
    FakePlayer player;
    FakeWindow window;
    // Declared last, so the three objects it is given are built before it and destroyed after it.
    Transport transport{media, player, window};
};

}  // namespace

TEST_F(TransportTest, SingleStepsStayInsideTheMedium) {
    struct Case {
        std::int64_t from;
        bool forward;
        std::int64_t to;
    } cases[] = {
        {0, true, kPal},
        {98 * kPal, true, 99 * kPal},
        {99 * kPal, true, 100 * kPal},  // within one frame of the end: the end
        {99 * kPal + kPal / 2, true, 100 * kPal},
        {5 * kPal, false, 4 * kPal},
        {kPal - 1, false, 0},  // below one frame: the start
        {0, false, 0},
    };
    for (const Case& c : cases) {
        player.position = c.from;
        // Set before each click so that the check below can see the click pause the player.
        player.running = true;
        if (c.forward)
            transport.BT_QJFrameClick();
        else
            transport.BT_HTFrameClick();
        // From 99.5 frames a step forward would reach 100.5, past the duration of 100, so it lands
        // on 100; from kPal - 1 a step back would be -1, so it lands on 0.
        EXPECT_EQ(player.position, c.to) << c.from;
        EXPECT_FALSE(player.running) << c.from;
    }
}

TEST_F(TransportTest, StopSnapsToTheNearestFrameTiesToEven) {
    for (auto [from, frame] : {std::pair{kPal * 3 / 2, 2},
                               {kPal * 5 / 2, 2},
                               {kPal * 7 / 2, 4},
                               std::pair{kPal * 2 + 1, 2}}) {
        // 2.5 frames must give 2 where rounding halves up would give 3, while 1.5 and 3.5 go up to
        // 2 and 4. The player is also moved onto the frame's exact start.
        player.position = from;
        transport.BT_StopClick();
        EXPECT_EQ(media.CurrentFrame, frame);
        EXPECT_EQ(player.position, frame * kPal);
    }
    // A frame time a damaged file made tiny: the frame number stays in range.
    media.FrameTime = 1;
    // With a frame of one unit this is frame 1099511627776; cut to 32 bits it would be 0, so the
    // number must saturate.
    player.position = std::int64_t{1} << 40;
    transport.BT_StopClick();
    EXPECT_EQ(media.CurrentFrame, INT32_MAX);
}

TEST_F(TransportTest, EndDisablesPlayAndStartOrBackEnableIt) {
    transport.BT_EndClick();
    EXPECT_EQ(player.position, media.MediaDuration);
    EXPECT_FALSE(window.play);
    transport.BT_HTFrameClick();
    EXPECT_TRUE(window.play);
    // The step back enabled play again, so it is disabled once more before the start button is
    // tried.
    transport.BT_EndClick();
    transport.BT_StartClick();
    EXPECT_TRUE(window.play);
    EXPECT_EQ(player.position, 0);
}

TEST_F(TransportTest, VideoStepEndsAtTheTickAfterTheSeventhSample) {
    media.StepMode = true;
    player.position = 10 * kPal;
    transport.BT_QJFrameClick();
    EXPECT_TRUE(media.StepArmed);
    EXPECT_TRUE(window.videoTimer);
    EXPECT_TRUE(player.running);
    EXPECT_EQ(media.StepTarget, 11 * kPal);

    for (int i = 0; i < 6; ++i) transport.countComposedSample();
    // Already six frames past the target of 11: the sample count decides when the step ends, not
    // the position.
    player.position = 17 * kPal;
    transport.FTimerTimer();
    EXPECT_TRUE(media.StepArmed);  // six samples are not enough
    for (int i = 0; i < 5; ++i) transport.countComposedSample();
    EXPECT_EQ(media.SamplesSinceStep, 7);  // counting stops at seven
    // The seventh sample is in, so this tick pauses the player and brings it back from frame 17 to
    // the target.
    transport.FTimerTimer();
    EXPECT_FALSE(media.StepArmed);
    EXPECT_FALSE(window.videoTimer);
    EXPECT_FALSE(player.running);
    EXPECT_EQ(player.position, 11 * kPal);
}

TEST_F(TransportTest, StepNearTheEndCompletesAtTheEndOfStream) {
    media.StepMode = true;
    player.position = 97 * kPal;
    transport.BT_QJFrameClick();
    // Only three frames are left, so a count of seven cannot be reached and the end of the stream
    // has to finish the step.
    for (int i = 0; i < 3; ++i) transport.countComposedSample();
    transport.endOfStream();
    EXPECT_FALSE(media.StepArmed);
    EXPECT_FALSE(window.videoTimer);
    EXPECT_FALSE(player.running);
    EXPECT_EQ(player.position, 98 * kPal);

    player.position = 99 * kPal + 1;
    transport.BT_QJFrameClick();  // the target is clamped to the duration
    transport.endOfStream();
    EXPECT_EQ(player.position, media.MediaDuration);
}

TEST_F(TransportTest, AudioStepPlaysOneWholePeriod) {
    media.StepMode = true;
    media.AudioMode = true;
    const std::int64_t period = 251 * 10000;  // 24 fps dubbing
    player.position = 0;
    transport.BT_QJFrameClick();
    EXPECT_TRUE(window.audioTimer);
    EXPECT_FALSE(window.videoTimer);

    player.position = kPal + 1000000;  // the output started late: 100 ms heard
    // The step's target is one frame, kPal. The tick measures what was heard from there and
    // returns what is still to play: 2510000 - 1000000 = 1510000. Zero means the step is done.
    EXPECT_EQ(transport.AATimer2Timer(period), period - 1000000);
    EXPECT_TRUE(media.StepArmed);
    player.position = kPal + period;
    EXPECT_EQ(transport.AATimer2Timer(period), 0);
    EXPECT_FALSE(media.StepArmed);
    EXPECT_FALSE(window.audioTimer);
    EXPECT_EQ(player.position, kPal);

    // At half speed a period of sound covers half as much of the medium.
    media.OpenedRate = 1.0;
    // The argument is in milliseconds: 240 * 10000 * 1.0 = 2400000 units, and 1200000 at rate 0.5.
    EXPECT_EQ(transport.audioStepMedia100ns(240), 2400000);
    transport.JD_2Click();
    EXPECT_EQ(transport.audioStepMedia100ns(240), 1200000);
    transport.JD_1Click();
    EXPECT_EQ(transport.audioStepMedia100ns(251), 2510000);
}

TEST_F(TransportTest, PlayAndStopFollowStepPlaying) {
    media.StepMode = true;
    transport.BT_PlayClick();
    EXPECT_TRUE(media.StepPlaying);
    transport.BT_StopClick();
    EXPECT_FALSE(media.StepPlaying);
    media.StepMode = false;
    transport.BT_PlayClick();
    EXPECT_FALSE(media.StepPlaying);
}

TEST_F(TransportTest, RateAndVolume) {
    media.OpenedRate = 1.0;
    transport.JD_2Click();
    EXPECT_DOUBLE_EQ(player.rate, 0.5);
    EXPECT_TRUE(media.SlowRateMarker);
    transport.JD_1Click();
    EXPECT_DOUBLE_EQ(player.rate, 1.0);
    transport.SoundBarChange(7000);
    EXPECT_EQ(player.volume, 7000);
    EXPECT_EQ(window.focusMoves, 1);

    player.open = false;  // nothing to seek: the rate is left alone
    transport.JD_2Click();
    EXPECT_DOUBLE_EQ(player.rate, 1.0);
    transport.BT_QJFrameClick();
    EXPECT_TRUE(player.seeks.empty());
}
