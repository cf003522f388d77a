// Where the sound starts against the picture, on clips made by the ffmpeg
// command as common encoders write them: the first decoded sound's media time
// is its distance from the first picture, as ffprobe tells them.  The
// picture starts at its stream's start: an AVI stores no presentation times,
// chunk n shows at n frame times, as players built on its index show it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/media/media_file.h"
#include "tests/fixtures/ffmpeg_clips.h"

using platform::media::MediaFile;

namespace {

fixtures::FfmpegClip clip(std::string fileName, double soundDelaySeconds,
                          std::vector<std::string> options) {
    fixtures::FfmpegClip clip;
    clip.fileName = std::move(fileName);
    clip.shape = clip.fileName;
    clip.seconds = 2;
    clip.sound = true;
    clip.soundDelaySeconds = soundDelaySeconds;
    clip.options = std::move(options);
    return clip;
}

const std::vector<fixtures::FfmpegClip>& clips() {
    static const std::vector<fixtures::FfmpegClip> table = {
        clip("xvid_mp3.avi", 0,
             {"-c:v", "mpeg4", "-vtag", "XVID", "-bf", "2", "-c:a", "libmp3lame"}),
        clip("libxvid_packed_mp3.avi", 0, {"-c:v", "libxvid", "-bf", "2", "-c:a", "libmp3lame"}),
        clip("x264_pcm.avi", 0, {"-c:v", "libx264", "-bf", "3", "-c:a", "pcm_s16le"}),
        clip("x264_aac_late.mp4", 0.6, {"-c:v", "libx264", "-bf", "3", "-c:a", "aac"}),
        clip("x264_aac_late.mkv", 0.6, {"-c:v", "libx264", "-bf", "3", "-c:a", "aac"}),
        clip("mpeg2_mp2_late.ts", 0.6,
             {"-c:v", "mpeg2video", "-bf", "2", "-c:a", "mp2", "-f", "mpegts"}),
        clip("dvd_ac3_late.vob", 0.6, {"-target", "pal-dvd", "-f", "vob"}),
        clip("wmv2.wmv", 0, {"-c:v", "wmv2", "-c:a", "wmav2"}),
    };
    return table;
}

class SoundStart : public ::testing::TestWithParam<fixtures::FfmpegClip> {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixtures::ffmpegAvailable()) << "the ffmpeg command is needed";
        folder_ = std::filesystem::temp_directory_path() /
                  ("velluminar-sound-start-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        auto written = fixtures::writeFfmpegClip(folder_, GetParam());
        ASSERT_TRUE(written) << written.message();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_P(SoundStart, FirstSampleIsWhereTheContainerPutsIt) {
    const auto path = folder_ / GetParam().fileName;
    const std::int64_t video = fixtures::ffprobeStartTime(path, "v:0");
    const std::int64_t audio = fixtures::ffprobeFirstFrameTime(path, "a:0");
    ASSERT_NE(video, INT64_MIN);
    ASSERT_NE(audio, INT64_MIN);

    MediaFile picture;
    ASSERT_TRUE(picture.open(path, MediaFile::Purpose::Video));
    MediaFile sound;
    ASSERT_TRUE(sound.open(path, MediaFile::Purpose::Audio, 1, picture.timeline()));
    std::int64_t first100ns = 0;
    ASSERT_NE(sound.readAudioFrame(&first100ns), nullptr);
    EXPECT_NEAR(first100ns, audio - video, 10'000);  // 1 ms
}

INSTANTIATE_TEST_SUITE_P(Encoders, SoundStart, ::testing::ValuesIn(clips()), [](const auto& info) {
    std::string name = info.param.fileName;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace

namespace fixtures {
void PrintTo(const FfmpegClip& clip, std::ostream* out) { *out << clip.fileName; }
}  // namespace fixtures
