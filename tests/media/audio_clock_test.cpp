// The sound's clock on a real sound device (CI starts a sound server with a
// null sink): it agrees with the picture after a seek and when the sound
// track starts later than the picture.  Tolerances allow for the device's
// start-up latency; without a device the tests are skipped.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/media/audio_output.h"
#include "platform/media/media_file.h"
#include "platform/media/player.h"
#include "tests/media/clip_folder.h"

using namespace platform::media;
using media_tests::clipFolder;

namespace {

constexpr std::int64_t kSecond = 10'000'000;
constexpr std::int64_t kTolerance = 2'500'000;  // 250 ms

const std::filesystem::path& lateSoundClip() {
    static const std::filesystem::path path = [] {
        auto file = clipFolder() / "late_sound.mkv";
        fixtures::ClipRecipe recipe;
        recipe.encoder = "mpeg4";
        recipe.frames = 125;  // 5 s
        recipe.soundTrack = true;
        recipe.soundDelaySeconds = 1.0;
        auto status = fixtures::writeClip(file, recipe);
        if (!status) throw std::runtime_error(status.message());
        return file;
    }();
    return path;
}

void processEventsFor(std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The sound device's clock now, and the steady clock's, in 100 ns.
struct Reading {
    std::int64_t sound100ns;
    std::int64_t steady100ns;
};
Reading read(const AudioPosition& position) {
    const std::int64_t now = steadyNowNs();
    return {position.time100ns.load() + (now - position.readAtNs.load()) / 100, now / 100};
}

// Starts the sound at `from`; once the device plays, where its clock is when
// it starts and how far it runs in 300 ms of the steady clock.
std::pair<std::int64_t, std::int64_t> soundClock(AudioOutput& sound, std::int64_t from) {
    sound.start(from, 1.0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!sound.position().valid.load() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(sound.position().valid.load());
    const Reading first = read(sound.position());
    processEventsFor(std::chrono::milliseconds(300));
    const Reading second = read(sound.position());
    sound.pause();
    // The device's start-up latency is behind the first reading already.
    return {first.sound100ns,
            (second.sound100ns - first.sound100ns) - (second.steady100ns - first.steady100ns)};
}

class AudioClock : public ::testing::Test {
protected:
    void SetUp() override {
        if (!audioDeviceAvailable()) GTEST_SKIP() << "no sound device";
        ASSERT_TRUE(picture.open(lateSoundClip(), MediaFile::Purpose::Video));
        sound = AudioOutput::create(lateSoundClip(), 10000, picture.timeline());
        ASSERT_TRUE(sound);
    }
    MediaFile picture;
    std::unique_ptr<AudioOutput> sound;
};

// Starting where the sound track has not begun, the device plays silence
// first: its clock runs from the start position, not from the first sample.
TEST_F(AudioClock, ALateSoundTrackStartsTheClockWhereThePictureIs) {
    auto [start, drift] = soundClock(*sound, 0);
    EXPECT_NEAR(start, 0, kTolerance);
    EXPECT_NEAR(drift, 0, kTolerance);
}

TEST_F(AudioClock, AfterASeekTheClockRunsFromTheNewPosition) {
    for (std::int64_t from : {3 * kSecond, kSecond / 2, 2 * kSecond}) {
        auto [start, drift] = soundClock(*sound, from);
        EXPECT_NEAR(start, from, kTolerance) << from;
        EXPECT_NEAR(drift, 0, kTolerance) << from;
    }
}

// The player's position follows the sound while it plays: after a seek in
// play, the position and the time played agree.
TEST(AudioClockPlayer, PositionFollowsTheSoundAfterASeek) {
    if (!audioDeviceAvailable()) GTEST_SKIP() << "no sound device";
    Player player;
    ASSERT_TRUE(player.open(lateSoundClip()));
    ASSERT_TRUE(player.hasAudio());
    player.run();
    ASSERT_TRUE(player.seek(2 * kSecond));
    const auto seekedAt = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - seekedAt < std::chrono::milliseconds(400))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const auto played = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now() - seekedAt)
                            .count() /
                        100;
    EXPECT_NEAR(player.position100ns(), 2 * kSecond + played, kTolerance);
    player.close();
}

}  // namespace
