// The transport's hooks into the live display's counter: start restarts
// it, end sets it to the frame count, stop shows the counter's frame.
#include <gtest/gtest.h>

#include <vector>

#include "editor/media/transport.h"

namespace {

// One frame at 25 frames a second in units of 100 ns: 400000 * 100 ns = 40 ms.
constexpr std::int64_t kPal = 400000;

struct Player : TransportPlayer {
    std::int64_t position = 0;
    std::vector<std::int64_t> seeks;
    bool canSeek() const override { return true; }
    void run() override {}
    void pause() override {}
    // The position moves at once, so after a click the test can check either the position or the
    // list of seeks.
    void seek(std::int64_t t) override { seeks.push_back(position = t); }
    std::int64_t position100ns() const override { return position; }
    void setRate(double) override {}
    void setVolume(int) override {}
};

struct Window : TransportWindow {
    void enableVideoStepTimer() override {}
    void disableVideoStepTimer() override {}
    void enableAudioStepTimer() override {}
    void disableAudioStepTimer() override {}
    void setPlayEnabled(bool) override {}
    bool playEnabled() const override { return true; }
    void focusInfoPanel() override {}
};

struct Counter : LiveTitleCounter {
    int restarts = 0;
    std::vector<std::int32_t> ends;
    // Empty leaves the stop frame to the transport; a value overrides the transport's own choice.
    std::optional<std::int32_t> stop;
    void restart() override { ++restarts; }
    void toEnd(std::int32_t frames) override { ends.push_back(frames); }
    std::optional<std::int32_t> stopFrame() const override { return stop; }
};

TEST(LiveTransport, StartEndAndStopSetAndFollowTheCounter) {
    MediaState media;
    media.FrameTime = kPal;
    // One unit past the half: 100200001 / 400000 is just over 250.5, so cutting off the fraction
    // would give 250 and fail.
    media.MediaDuration = 250 * kPal + kPal / 2 + 1;  // rounds to 251 frames
    Player player;
    Window window;
    Counter counter;
    Transport transport(media, player, window);
    transport.setLiveCounter(&counter);

    transport.BT_StartClick();
    EXPECT_EQ(counter.restarts, 1);
    transport.BT_EndClick();
    EXPECT_EQ(counter.ends, std::vector<std::int32_t>{251});

    // Three units past frame 10, so the stop has to bring the position from 4000003 back to
    // 4000000.
    player.position = 10 * kPal + 3;
    transport.BT_StopClick();  // the counter decides nothing: the nearest frame
    EXPECT_EQ(player.position, 10 * kPal);
    // The picture stands on frame 10 by now, so a seek to 7 * 400000 = 2800000 can only come from
    // the counter.
    counter.stop = 7;
    transport.BT_StopClick();
    EXPECT_EQ(player.seeks.back(), 7 * kPal);
    EXPECT_EQ(media.CurrentPosition, 7 * kPal);

    media.FrameTime = 0;  // no medium: nothing is divided by it
    transport.BT_EndClick();
    EXPECT_EQ(counter.ends.back(), 0);
}

}  // namespace
