/*
 * Runs captures of sample clips into a temporary AVI and checks how each one ends, what it wrote
 * and when it reports back. A capture goes on while events are processed: start() sets it going,
 * waitForCompletion() pumps events until the completion handler has counted, and only then are the
 * outcome and the file examined. Some results are read back through the media reader or the
 * converter's own reader, so the file is checked as well as the capture's counters.
 */
#include "platform/media/avi_capture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/media/media_file.h"
#include "tests/media/clip_folder.h"
#include "tests/support/editor_fixture.h"
#include "tools/framedump/temp_avi.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace {

using platform::media::AviCapture;
using platform::media::CaptureOutcome;

class AviCaptureTest : public EditorSandbox {
protected:
    void SetUp() override {
        EditorSandbox::SetUp();
        capture.setCompletionHandler([this] { ++completions; });
    }
    // The count stays above zero after a capture, so a test that starts another must reset
    // completions first, or this wait would be satisfied by the earlier one.
    bool waitForCompletion() {
        return media_tests::processEventsUntil([this] { return completions > 0; });
    }
    std::filesystem::path target() const { return folder() / "$temp.avi"; }

    AviCapture capture;
    int completions = 0;
};

TEST_F(AviCaptureTest, CapturesThePictureWithItsSound) {
    ASSERT_TRUE(capture.start(media_tests::clipFolder() / "pal25.avi", target()));
    // 50 frames of 40 ms each, 400,000 units of 100 ns, make two seconds; the length is known
    // before any event is processed.
    EXPECT_EQ(capture.duration100ns(), 50 * 400'000);
    ASSERT_TRUE(waitForCompletion());
    EXPECT_FALSE(capture.running());
    EXPECT_EQ(capture.outcome(), CaptureOutcome::Finished);
    EXPECT_EQ(capture.framesWritten(), 50);
    EXPECT_EQ(capture.position100ns(), capture.duration100ns());  // the end of the last frame

    platform::media::MediaFile sound;
    ASSERT_TRUE(sound.open(target(), platform::media::MediaFile::Purpose::Audio));
    std::int64_t samples = 0, time = 0;
    while (const AVFrame* frame = sound.readAudioFrame(&time)) {
        EXPECT_EQ(frame->ch_layout.nb_channels, 2);
        EXPECT_EQ(frame->sample_rate, 44100);
        samples += frame->nb_samples;
    }
    // nb_samples counts per channel, so two seconds at 44,100 Hz should give 88,200 however many
    // channels there are.
    EXPECT_NEAR(samples, 2 * 44100, 1024);
}

TEST_F(AviCaptureTest, StopsAtItsLimits) {
    // Each case lets one limit act: ten frames within a segment far too large to fill, then two
    // segments of 1,000,000 bytes. A zero leaves the other limit off.
    const struct {
        platform::media::AviCaptureLimits limits;
        std::uint64_t segmentBytes;
        std::int64_t atMostFrames;
    } cases[] = {{{10, 0}, std::uint64_t{1} << 30, 10}, {{0, 2}, 1'000'000, 10}};
    for (const auto& c : cases) {
        completions = 0;
        platform::media::AviWriterOptions options;
        options.segmentBytes = c.segmentBytes;
        ASSERT_TRUE(
            capture.start(media_tests::clipFolder() / "pal25.avi", target(), c.limits, options));
        ASSERT_TRUE(waitForCompletion());
        EXPECT_EQ(capture.outcome(), CaptureOutcome::TooLong);
        EXPECT_LE(capture.framesWritten(), c.atMostFrames);
        EXPECT_GT(capture.framesWritten(), 0);
    }
}

// A segment limit that the video just reaches is kept; one fewer is not.
// The sound goes into the file beside the picture, not after it.
TEST_F(AviCaptureTest, AVideoThatFillsTheSegmentLimitIsCaptured) {
    platform::media::AviWriterOptions options;
    options.segmentBytes = 1'000'000;
    const auto clip = media_tests::clipFolder() / "pal25.avi";
    ASSERT_TRUE(capture.start(clip, target(), {}, options));
    ASSERT_TRUE(waitForCompletion());
    ASSERT_EQ(capture.outcome(), CaptureOutcome::Finished);
    framedump::TempAvi avi;
    ASSERT_EQ(avi.Aviinit(target()), framedump::AviinitResult::Ok);
    const int segments = avi.chunkCount();
    // More than two, so that segments - 1 below is still a real limit and not the zero that means
    // none.
    ASSERT_GT(segments, 2);
    std::ifstream in(target(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::size_t movi = bytes.find("movi");
    // The inner search finds the first picture; adding 4 steps past its id so that the outer one
    // finds the next.
    const std::size_t secondPicture = bytes.find("00db", bytes.find("00db", movi) + 4);
    EXPECT_LT(bytes.find("01wb", movi), secondPicture);

    for (auto [limit, outcome] :
         {std::pair{segments, CaptureOutcome::Finished}, {segments - 1, CaptureOutcome::TooLong}}) {
        completions = 0;
        // The options must be the same as in the first run, because the segment size decides how
        // many segments the clip needs.
        ASSERT_TRUE(capture.start(clip, target(), {0, limit}, options));
        ASSERT_TRUE(waitForCompletion());
        EXPECT_EQ(capture.outcome(), outcome) << limit;
    }
}

TEST_F(AviCaptureTest, CancelStopsWithoutCompleting) {
    ASSERT_TRUE(capture.start(media_tests::clipFolder() / "longgop.mp4", target()));
    capture.cancel();
    EXPECT_FALSE(capture.running());
    EXPECT_EQ(capture.outcome(), CaptureOutcome::Cancelled);
    // The condition is never met, so events run for the whole second and a late completion would
    // have time to show up in the count.
    media_tests::processEventsUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(completions, 0);
    // A file left incomplete is not taken for a temporary AVI.
    framedump::TempAvi avi;
    EXPECT_NE(avi.Aviinit(target()), framedump::AviinitResult::Ok);
}

TEST_F(AviCaptureTest, ASourceWithoutPictureIsRefused) {
    EXPECT_FALSE(capture.start(media_tests::clipFolder() / "sound.wav", target()));
    EXPECT_FALSE(capture.start(folder() / "missing.avi", target()));
    EXPECT_FALSE(capture.running());
    EXPECT_FALSE(std::filesystem::exists(target()));
}

}  // namespace
