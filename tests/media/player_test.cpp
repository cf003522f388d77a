/*
 * Drives the player on generated clips whose frames carry their number in the picture, so a hook
 * or a renderer can tell which frame it was given. Hooks and renderers store what they see under a
 * mutex, and the tests read it after an open, a seek, a pause or the end of the stream. Tests that
 * wait for the end run the Qt event loop, because the end handler is posted to it. The last tests
 * go below the player, to the frame time measurement and to the cache of the frame source.
 */
#include "platform/media/player.h"

#include "platform/media/bgr_converter.h"
#include "platform/media/frame_source.h"
#include "platform/media/media_file.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <cmath>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "tests/media/clip_folder.h"

using namespace platform::media;
using media_tests::clipFolder;
using media_tests::processEventsUntil;

namespace {

// What the hooks saw, in order.  Written on the streaming thread.
struct HookLog {
    struct Event {
        char hook;  // 'g' grab, 'c' composite, 'r' renderer
        int frame;
        std::int64_t time100ns;
    };
    std::mutex lock;
    std::vector<Event> events;

    void add(char hook, const platform::gdi::ConstImageView& pixels, std::int64_t time100ns) {
        // Read before the lock is taken, so that the lock covers no more than the append.
        int frame = fixtures::readFrameNumber(pixels);
        std::lock_guard guard(lock);
        events.push_back({hook, frame, time100ns});
    }
    // Empties the log as it hands the events over, so the next check sees only what came later.
    std::vector<Event> take() {
        std::lock_guard guard(lock);
        return std::exchange(events, {});
    }
    // Copies the frame numbers of one hook and leaves the log as it is; a test that wants a fresh
    // log calls take() afterwards.
    std::vector<int> frames(char hook) {
        std::lock_guard guard(lock);
        std::vector<int> result;
        for (const auto& e : events)
            if (e.hook == hook) result.push_back(e.frame);
        return result;
    }
};

// Logs each frame it is given as 'r', after the optional delay. It keeps only a reference to the
// log, so the log has to outlive it.
class LoggingRenderer : public VideoRenderer {
public:
    explicit LoggingRenderer(HookLog& log, std::chrono::milliseconds delay = {})
        : log_(log), delay_(delay) {}
    void present(const platform::gdi::ConstImageView& frame, std::int64_t time100ns) override {
        if (delay_.count() > 0) std::this_thread::sleep_for(delay_);  // a slow renderer
        log_.add('r', frame, time100ns);
    }

private:
    HookLog& log_;
    std::chrono::milliseconds delay_;
};

// Both hooks write to one log, which is what lets a test check that the grab of a frame comes
// before its composite.
void attach(Player& player, HookLog& log) {
    player.setGrabHook(
        [&log](const platform::gdi::ConstImageView& p, std::int64_t t) { log.add('g', p, t); });
    player.setCompositeHook([&log](VideoSample& s) { log.add('c', s.pixels, s.sampleTime100ns); });
}

// What a clip must report once it is open. The frame time is kept unrounded: 30000/1001 frames a
// second give 333666.67.
struct ClipCase {
    std::string fileName;
    int frames;
    int width;
    int height;
    double frameTime100ns;
};

// GoogleTest finds this by overload and prints the file name in its messages instead of the bytes
// of the struct.
void PrintTo(const ClipCase& clip, std::ostream* out) { *out << clip.fileName; }

std::vector<ClipCase> videoClips() {
    std::vector<ClipCase> cases;
    for (const auto& clip : fixtures::standardClips()) {
        const auto& s = clip.recipe;
        // 1e7 comes first and makes the whole expression floating point, so the division keeps its
        // fraction.
        cases.push_back({clip.fileName, s.frames, s.width, s.height,
                         1e7 * s.rateDenominator / s.rateNumerator});
    }
    return cases;
}

class PlayerClipTest : public ::testing::TestWithParam<ClipCase> {
protected:
    std::filesystem::path path() const { return clipFolder() / GetParam().fileName; }
    Player player{PlayerOptions{false}};
    HookLog log;
};

// Test names may hold only letters, digits and underscores, so pal25.avi becomes pal25_avi.
std::string clipName(const ::testing::TestParamInfo<ClipCase>& info) {
    std::string name = info.param.fileName;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The editor's frame time: the average time per frame rounded to 100 ns.
std::int64_t frameStart(const ClipCase& clip, int frame) {
    // Rounds first and multiplies after: at 30000/1001 frames a second, frame 100 starts at 100 *
    // 333667 = 33366700, not at 33366667.
    return static_cast<std::int64_t>(frame) *
           static_cast<std::int64_t>(std::nearbyint(clip.frameTime100ns));
}

TEST_P(PlayerClipTest, OpensPausedOnFrameZeroWithItsProperties) {
    const ClipCase& clip = GetParam();
    attach(player, log);
    // Kept apart from the hooks' log, so that the count of two events below holds for the hooks
    // alone.
    HookLog renderLog;
    LoggingRenderer renderer(renderLog);
    player.setVideoRenderer(&renderer);
    ASSERT_TRUE(player.open(path())) << clip.fileName;
    EXPECT_TRUE(player.hasVideo());
    EXPECT_EQ(player.sourceWidth(), clip.width);
    EXPECT_EQ(player.sourceHeight(), clip.height);
    EXPECT_NEAR(player.averageFrameTime100ns(), clip.frameTime100ns, 1.0);
    EXPECT_NEAR(static_cast<double>(player.duration100ns()), clip.frames * clip.frameTime100ns,
                2 * clip.frameTime100ns);
    EXPECT_EQ(player.state(), State::Paused);
    EXPECT_EQ(player.position100ns(), 0);
    // Opening by itself sends frame 0 through both hooks and to the renderer, once each, without
    // run().
    auto events = log.take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].hook, 'g');
    EXPECT_EQ(events[1].hook, 'c');
    EXPECT_EQ(events[0].frame, 0);
    EXPECT_EQ(events[0].time100ns, 0);  // counted from the first frame, also for the .mpg
    EXPECT_EQ(renderLog.frames('r'), std::vector<int>{0});
    // The renderer is a local while the player belongs to the fixture and lives longer, so it is
    // detached first.
    player.setVideoRenderer(nullptr);
}

TEST_P(PlayerClipTest, SeeksDeliverTheFrameWhoseIntervalCoversTheTime) {
    const ClipCase& clip = GetParam();
    attach(player, log);
    ASSERT_TRUE(player.open(path()));
    // Drops the events of the opening frame, which would otherwise count as a grab of the first
    // seek.
    log.take();
    // Forward and backward steps, jumps across key frames, the ends.
    std::vector<int> targets = {1,
                                2,
                                3,
                                2,
                                1,
                                0,
                                clip.frames - 1,
                                clip.frames - 2,
                                clip.frames / 2,
                                clip.frames / 2 + 1,
                                clip.frames / 2 - 1,
                                5,
                                clip.frames - 1,
                                0};
    // A fixed seed gives the same targets in every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 12; ++i) targets.push_back(static_cast<int>(random() % clip.frames));
    for (int target : targets) {
        // The fixed targets do not fit every length: frame 5 does not exist in a clip of 5 frames.
        if (target < 0 || target >= clip.frames) continue;
        // The frame shown at the time: from its start to 0.4 of a frame
        // after it, and the frame before it from 0.4 of a frame earlier.
        for (double offset : {0.0, 0.4, -0.4}) {
            // At 25 frames a second, frame 3 is sought at 1200000, 1360000 and 1040000. The last
            // of these lies in frame 2, which lasts from 800000 to 1200000.
            std::int64_t time100ns =
                frameStart(clip, target) + static_cast<std::int64_t>(offset * clip.frameTime100ns);
            // Only frame 0 with the negative offset ends up before the start.
            if (time100ns < 0) continue;
            ASSERT_TRUE(player.seek(time100ns));
            // The position is the time asked for, not the start of the frame shown, and it goes no
            // further than the duration.
            EXPECT_EQ(player.position100ns(), std::min(time100ns, player.duration100ns()));
            auto grabbed = log.frames('g');
            log.take();
            // One grab per seek: frames decoded on the way to the target must not reach the hook,
            // and a seek within the frame already shown must deliver it again. The log is read
            // without waiting, so the frame has to be through when seek() returns.
            ASSERT_EQ(grabbed.size(), 1u) << clip.fileName << " frame " << target;
            EXPECT_EQ(grabbed[0], offset < 0 ? target - 1 : target)
                << clip.fileName << " offset " << offset;
        }
    }
    EXPECT_EQ(player.state(), State::Paused);
}

TEST_P(PlayerClipTest, EveryFramePassesGrabThenCompositeInOrderUnderASlowRenderer) {
    const ClipCase& clip = GetParam();
    attach(player, log);
    HookLog renderLog;
    // At 25 frames a second a frame lasts 20 ms at double speed and 10 ms at four times the speed,
    // so a renderer that takes 25 ms cannot keep up.
    LoggingRenderer renderer(renderLog, std::chrono::milliseconds(25));
    player.setVideoRenderer(&renderer);
    bool ended = false;
    player.setEndOfStreamHandler([&] { ended = true; });
    ASSERT_TRUE(player.open(path()));
    // Has to follow open(), which puts the rate back to 1.0.
    player.setRate(clip.frames > 60 ? 4.0 : 2.0);
    player.run();
    ASSERT_TRUE(processEventsUntil([&] { return ended; }));
    player.setVideoRenderer(nullptr);

    auto events = log.take();
    std::vector<int> grabs, composites;
    // Two events for every frame of the clip: a slow renderer may cost frames on the screen, but
    // none in the hooks.
    ASSERT_EQ(events.size(), 2u * clip.frames);
    for (std::size_t i = 0; i < events.size(); i += 2) {
        EXPECT_EQ(events[i].hook, 'g');
        EXPECT_EQ(events[i + 1].hook, 'c');
        EXPECT_EQ(events[i].frame, events[i + 1].frame);
        // Events come in pairs, so entries 6 and 7 both belong to frame 3.
        EXPECT_EQ(events[i].frame, static_cast<int>(i / 2)) << clip.fileName;
    }
    auto shown = renderLog.frames('r');
    ASSERT_FALSE(shown.empty());
    // Dropped frames leave gaps in the numbers, which is allowed; a repeated frame or a step back
    // is not.
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i - 1], shown[i]);
    EXPECT_EQ(player.position100ns(), player.duration100ns());
    EXPECT_EQ(player.state(), State::Paused);
}

INSTANTIATE_TEST_SUITE_P(GeneratedClips, PlayerClipTest, ::testing::ValuesIn(videoClips()),
                         clipName);

class PlayerTest : public ::testing::Test {
protected:
    Player player{PlayerOptions{false}};
};

TEST_F(PlayerTest, WhatCompositeDrawsReachesTheRendererButNotTheGrabCopy) {
    std::mutex lock;
    std::vector<std::uint8_t> grabbedPixel, shownPixel;
    player.setGrabHook([&](const platform::gdi::ConstImageView& p, std::int64_t) {
        std::lock_guard guard(lock);
        grabbedPixel.assign(p.pixel(5, 5), p.pixel(5, 5) + 3);
    });
    player.setCompositeHook([](VideoSample& s) {
        // The square covers 0 to 9 both ways, so the pixel at (5, 5) that is compared lies inside
        // it.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                std::uint8_t* p = s.pixels.pixel(x, y);
                p[0] = 0, p[1] = 0, p[2] = 255;  // red in BGR
            }
    });
    struct Copying : VideoRenderer {
        std::function<void(const platform::gdi::ConstImageView&)> onFrame;
        void present(const platform::gdi::ConstImageView& f, std::int64_t) override { onFrame(f); }
    } renderer;
    renderer.onFrame = [&](const platform::gdi::ConstImageView& f) {
        std::lock_guard guard(lock);
        shownPixel.assign(f.pixel(5, 5), f.pixel(5, 5) + 3);
    };
    player.setVideoRenderer(&renderer);
    // No run() is needed, as opening already delivers frame 0 to the hooks and the renderer.
    ASSERT_TRUE(player.open(clipFolder() / "pal25.avi"));
    player.setVideoRenderer(nullptr);
    std::lock_guard guard(lock);
    EXPECT_EQ(shownPixel, (std::vector<std::uint8_t>{0, 0, 255}));
    ASSERT_EQ(grabbedPixel.size(), 3u);
    // Index 2 is red in BGR; 255 here would mean that the composite hook had drawn into the grab
    // copy.
    EXPECT_LT(grabbedPixel[2], 100);  // frame 0 is black there
}

TEST_F(PlayerTest, NoHookRunsAfterCloseReturns) {
    // Atomic, because the test sets it while the hooks may be reading it on the streaming thread.
    std::atomic<bool> closed{false};
    std::atomic<int> lateCalls{0}, calls{0};
    auto slowHook = [&](const platform::gdi::ConstImageView&, std::int64_t) {
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Looked at after the sleep, so a hook that is still busy when close() returns is counted
        // too, and not only one that starts later.
        if (closed) ++lateCalls;
    };
    for (int round = 0; round < 3; ++round) {
        player.setGrabHook(slowHook);
        player.setCompositeHook([&](VideoSample&) {
            if (closed) ++lateCalls;
        });
        // The .avi is tried only if the .mp4 does not open.
        ASSERT_TRUE(player.open(clipFolder() / "longgop.mp4").ok() ||
                    player.open(clipFolder() / "longgop.avi").ok());
        player.setRate(4.0);
        player.run();
        // The count already holds the opening frame and the earlier rounds, so the wait below is
        // for calls made from here on.
        int before = calls;
        ASSERT_TRUE(processEventsUntil([&] { return calls > before + 3; }));
        player.close();
        closed = true;
        // Several times the 5 ms a hook takes, which gives a late call time to show.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(lateCalls, 0);
        EXPECT_FALSE(player.isOpen());
        // Cleared before the next round, whose hooks would otherwise be counted as late.
        closed = false;
    }
}

TEST_F(PlayerTest, EndOfStreamIsPostedToTheUiThread) {
    // Neither variable is locked or atomic, as the handler is expected on this thread, from within
    // processEvents().
    std::thread::id calledOn;
    int calls = 0;
    player.setEndOfStreamHandler([&] {
        calledOn = std::this_thread::get_id();
        ++calls;
    });
    ASSERT_TRUE(player.open(clipFolder() / "pal_dv.avi"));
    player.run();
    ASSERT_TRUE(processEventsUntil([&] { return calls > 0; }));
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_EQ(player.position100ns(), player.duration100ns());
    // Playing again from the start ends again.
    ASSERT_TRUE(player.seek(0));
    // Playing to the end leaves the position at the duration, so the seek back is what gives the
    // second run something to play.
    player.run();
    ASSERT_TRUE(processEventsUntil([&] { return calls > 1; }));
    EXPECT_EQ(calls, 2);
}

// What the plug-ins get (the grab copy) and what the screen shows are one
// frame after every pause, with the renderer keeping up and with a renderer so
// slow that late frames are dropped.
TEST_F(PlayerTest, AfterAPauseTheGrabCopyAndTheScreenHoldOneFrame) {
    // The first pass has a renderer without delay at normal speed, the second one of 30 ms at four
    // times the speed. This clip has a frame every 40 ms, so every 10 ms in the second pass, and
    // the renderer falls behind.
    for (int delayMs : {0, 30}) {
        std::mutex lock;
        int grabbed = -1, shown = -1;
        player.setGrabHook([&](const platform::gdi::ConstImageView& p, std::int64_t) {
            int frame = fixtures::readFrameNumber(p);
            std::lock_guard guard(lock);
            grabbed = frame;
        });
        struct Screen : VideoRenderer {
            std::function<void(int)> onFrame;
            std::chrono::milliseconds delay;
            void present(const platform::gdi::ConstImageView& f, std::int64_t) override {
                std::this_thread::sleep_for(delay);
                onFrame(fixtures::readFrameNumber(f));
            }
        } screen;
        screen.delay = std::chrono::milliseconds(delayMs);
        screen.onFrame = [&](int frame) {
            std::lock_guard guard(lock);
            shown = frame;
        };
        player.setVideoRenderer(&screen);
        ASSERT_TRUE(player.open(clipFolder() / fixtures::standardClips()[3].fileName));
        player.setRate(delayMs > 0 ? 4.0 : 1.0);
        std::mt19937 random(5);
        for (int round = 0; round < 8; ++round) {
            player.run();
            // Waits of 20 to 79 ms make the pauses fall at different points of a frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 60));
            player.pause();
            // Taken only after pause() has returned: the hook and the renderer need this lock to
            // finish their frame, so holding it during the pause could block them.
            std::lock_guard guard(lock);
            EXPECT_EQ(grabbed, shown) << "renderer delay " << delayMs << " ms, round " << round;
        }
        // Closed inside the loop, because the hook and the renderer refer to locals of this pass.
        player.close();
        player.setVideoRenderer(nullptr);
    }
}

TEST_F(PlayerTest, PauseHoldsThePositionAndRunGoesOn) {
    ASSERT_TRUE(player.open(clipFolder() / "pal25.avi"));
    EXPECT_TRUE(player.hasAudio());
    player.run();
    EXPECT_EQ(player.state(), State::Running);
    // The position starts at 0, so waiting for it to move makes sure that the pause comes in the
    // middle of playing.
    ASSERT_TRUE(processEventsUntil([&] { return player.position100ns() > 0; }));
    player.pause();
    std::int64_t held = player.position100ns();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The steady clock has gone on for 20 ms, but the position must not follow it while paused.
    EXPECT_EQ(player.position100ns(), held);
    // Unlike pause(), this takes the position back to the start.
    player.stop();
    EXPECT_EQ(player.state(), State::Stopped);
    EXPECT_EQ(player.position100ns(), 0);
}

TEST_F(PlayerTest, VolumeIsClampedToItsRange) {
    for (auto [set, expected] :
         std::vector<std::pair<int, int>>{{5000, 5000}, {-3, 0}, {20000, 10000}}) {
        // No clip is open here, so the volume must be kept without one.
        player.setVolume(set);
        EXPECT_EQ(player.volume(), expected);
    }
}

TEST_F(PlayerTest, OpensSoundFilesWithoutVideo) {
    for (const char* name : {"sound.wav", "sound.mp3"}) {
        ASSERT_TRUE(std::filesystem::exists(clipFolder() / name)) << name;
        ASSERT_TRUE(player.open(clipFolder() / name)) << name;
        EXPECT_FALSE(player.hasVideo());
        EXPECT_TRUE(player.hasAudio());
        // The sounds are written 2 seconds long; 0.1 s leaves room for the padding that MP3 coding
        // adds.
        EXPECT_NEAR(player.duration100ns() / 1e7, 2.0, 0.1) << name;
        EXPECT_TRUE(player.seek(5'000'000));
        EXPECT_EQ(player.position100ns(), 5'000'000);
    }
}

TEST_F(PlayerTest, RefusesFilesItCannotDecode) {
    auto folder = clipFolder();
    auto garbage = folder / "garbage.mp3";
    {
        std::FILE* f = std::fopen(garbage.c_str(), "wb");
        // The mask keeps each byte at 0x7f or below, so the 0xFF that begins an MPEG audio frame
        // does not occur, and the .mp3 name is all that speaks for sound.
        for (int i = 0; i < 4000; ++i) std::fputc((i * 7919) & 0x7f, f);
        std::fclose(f);
    }
    // Frame-server scripts, even ones whose text names a clip that opens.
    auto script = [&](const char* name) {
        auto path = folder / name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fprintf(f, "AVISource(\"%s\")\n", (folder / "pal25.avi").c_str());
        std::fclose(f);
        return path;
    };
    // One player is given all of these in turn. The script in capitals checks that the case of the
    // extension makes no difference.
    for (auto path : {garbage, folder / "missing.avi", script("script.avs"), script("SCRIPT.AVS"),
                      script("job.vdr")}) {
        EXPECT_FALSE(player.open(path)) << path;
        EXPECT_FALSE(player.isOpen());
        EXPECT_EQ(player.duration100ns(), 0);
    }
}

TEST_F(PlayerTest, EveryOpenStartsAtNormalSpeed) {
    ASSERT_TRUE(player.open(clipFolder() / "pal25.avi"));
    player.setRate(0.5);
    EXPECT_EQ(player.rate(), 0.5);
    // Opened over the first clip without close(), so the rate of 0.5 has to be reset by open()
    // itself.
    ASSERT_TRUE(player.open(clipFolder() / "ntsc2997.mp4"));
    EXPECT_EQ(player.rate(), 1.0);
}

TEST_F(PlayerTest, MeasuresTheFrameTimeFromDecodedFrames) {
    auto measured = measureFrameTime(clipFolder() / "pal25.avi", 30);
    ASSERT_TRUE(measured);
    EXPECT_NEAR(measured->mean100ns, 400000, 1);
    EXPECT_EQ(measured->frames, 30);
    // 30 frames are numbered 0 to 29, so the last one starts at 29 * 400000 = 11600000.
    EXPECT_EQ(measured->lastTime100ns, 29 * 400000);
    measured = measureFrameTime(clipFolder() / "ntsc2997.mp4", 100);  // fewer than 100 frames
    ASSERT_TRUE(measured);
    // 1e7 * 1001 / 30000 is 333666.67, which the tolerance of 1 covers.
    EXPECT_NEAR(measured->mean100ns, 333667, 1);
    // The clip ends before 100 frames are reached, and the count tells how many were measured, not
    // how many were asked for.
    EXPECT_EQ(measured->frames, 45);
    // Without a picture there is no frame time, and the result is empty.
    EXPECT_FALSE(measureFrameTime(clipFolder() / "sound.wav", 100));
}

}  // namespace

namespace {

// Frames before the cached run, decoded by a second reader while idle, make
// steps back across the start of a group come from the cache; seeks that
// jump decode frames no other frame refers to only near their target, and
// what they cache has no gaps.
TEST(FrameSourceTest, FramesBeforeTheRunAreDecodedBehindItAndStepsBackStayCached) {
    const auto clip = fixtures::standardClips()[3];  // groups of 100, B-frames
    const auto path = clipFolder() / clip.fileName;
    MediaFile file;
    ASSERT_TRUE(file.open(path, MediaFile::Purpose::Video));
    FrameSource source(file);
    source.setReaderBehind([&]() -> std::unique_ptr<MediaFile> {
        auto behind = std::make_unique<MediaFile>();
        // The second reader takes over the first one's timeline, so both give the same frame the
        // same time and their frames fit into one run.
        if (!behind->open(path, MediaFile::Purpose::Video, 1, file.timeline())) return nullptr;
        return behind;
    });
    const std::int64_t frameTime = 400000;
    BgrConverter converter;
    auto number = [&](const FramePtr& frame) {
        // No frame gives -1, which equals none of the expected numbers, so a failed seek shows up
        // as a mismatch.
        return frame ? fixtures::readFrameNumber(converter.convert(frame->frame)) : -1;
    };
    // With groups of 100, frame 110 is in the second group, which starts at frame 100; the frames
    // before that are what the reader behind has to add.
    EXPECT_EQ(number(source.seekTo(110 * frameTime)), 110);
    ASSERT_TRUE(source.canExtendBackward());
    // The group the target is in, then the one before, as idle time allows.
    const std::size_t before = source.cachedFrames();
    for (int round = 0; round < 2 && source.canExtendBackward(); ++round) source.extendBackward({});
    const std::size_t cached = source.cachedFrames();
    // The first group alone, frames 0 to 99, brings 100 more frames.
    EXPECT_GE(cached, before + 100);
    EXPECT_FALSE(source.canExtendBackward());  // it starts the file now
    // Goes back across the group start at frame 100. The cache size must stay the same at each
    // step, as a step that decoded anew would change it.
    for (int frame = 109; frame >= 60; --frame) {
        EXPECT_EQ(number(source.seekTo(frame * frameTime)), frame);
        EXPECT_EQ(source.cachedFrames(), cached) << frame;  // no jump
    }
    // Stepping forward again from the run's front goes on without a gap.
    for (int frame = 61; frame <= 115; ++frame)
        EXPECT_EQ(number(source.seekTo(frame * frameTime)), frame);
}

}  // namespace
