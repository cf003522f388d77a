// The sound's clock on a real sound device (CI starts a sound server with a
// null sink): it agrees with the picture after a seek and when the sound
// track starts later than the picture.  Tolerances allow for the device's
// start-up latency; without a device the tests are skipped.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <thread>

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

// Media time the sound device has reached, `wait` after it started at `from`.
std::int64_t soundClockAfter(AudioOutput& sound, std::int64_t from,
                             std::chrono::milliseconds wait) {
    sound.start(from, 1.0);
    const auto until = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const AudioPosition& position = sound.position();
    EXPECT_TRUE(position.valid.load());
    const double sinceRead = static_cast<double>(steadyNowNs() - position.readAtNs.load()) / 100;
    const std::int64_t at = position.time100ns.load() + static_cast<std::int64_t>(sinceRead);
    sound.pause();
    return at;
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
    const std::int64_t at = soundClockAfter(*sound, 0, std::chrono::milliseconds(400));
    EXPECT_NEAR(at, 4'000'000, kTolerance);
}

TEST_F(AudioClock, AfterASeekTheClockRunsFromTheNewPosition) {
    for (std::int64_t from : {3 * kSecond, kSecond / 2, 2 * kSecond}) {
        const std::int64_t at = soundClockAfter(*sound, from, std::chrono::milliseconds(300));
        EXPECT_NEAR(at, from + 3'000'000, kTolerance) << from;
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
