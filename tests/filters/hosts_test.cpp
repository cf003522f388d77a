// The host programs run from build/bin as a user runs them: on a generated
// clip, with a copy of the filter and the fixture reader beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/clip/frame_sequence.h"
#include "platform/gdi/bmp_file.h"
#include "tests/filters/filter_test_support.h"
#include "tests/fixtures/clip_generator.h"

using namespace filter_tests;

namespace {

// Also the number of files and, for the Avisynth host, of ReadDataFunc calls that a complete run
// must give.
constexpr int kClipFrames = 12;

// Each test gets its own folder, log and generated clip. folder_ must stay declared before log_,
// whose initializer takes its path.
class HostProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::ClipRecipe recipe;
        recipe.encoder = "mpeg4";
        recipe.width = 160;
        recipe.height = 120;
        recipe.frames = kClipFrames;
        clip_ = folder_.path() / "clip.avi";
        // A failed assertion in SetUp keeps the test body from running without a clip.
        ASSERT_TRUE(fixtures::writeClip(clip_, recipe));
    }

    int run(std::vector<std::string> arguments) {
        // Each run truncates both files, so errors() and out.txt tell of the latest run only.
        return runProgram(arguments, folder_.path() / "out.txt", folder_.path() / "err.txt");
    }
    std::string errors() const { return readText(folder_.path() / "err.txt"); }

    // Every frame written, read back: the reader's stamp and the clip's own
    // picture of its number both equal the file's number.
    void expectStampedFrames(const std::filesystem::path& frames, int count) {
        // The two numbers come from different places: the stamp shows which position the reader
        // was given, the clip's own picture which source frame was copied. A shift in either one
        // alone fails.
        for (int n = 0; n < count; ++n) {
            const auto path = platform::clip::frameBitmapPath(frames, n);
            auto picture = platform::gdi::readBmp24(path);
            ASSERT_TRUE(picture) << path;
            EXPECT_EQ(stampOf(picture->view()), n) << path;
            EXPECT_EQ(fixtures::readFrameNumber(picture->view()), n) << path;
        }
        // Numbering starts at 0, so a file numbered count would be one frame too many.
        EXPECT_FALSE(std::filesystem::exists(platform::clip::frameBitmapPath(frames, count)));
    }

    TestFolder folder_;
    ReaderLog log_{folder_};
    std::filesystem::path clip_;
};

TEST_F(HostProgramTest, AvisynthHostWritesFramesStampedWithTheirNumbers) {
    const auto filter = folder_.copy(AVELORN_PATH, "filters");
    folder_.copy(fixtureReader("Korrand.so"), "filters");
    const auto out = folder_.path() / "frames";
    ASSERT_EQ(run({AVISYNTH_HOST_PATH, filter.string(), clip_.string(), out.string()}), 0)
        << errors();
    expectStampedFrames(out, kClipFrames);
    EXPECT_EQ(log_.calls().front(), "Korrand OpenFileFunc");
    // One open for the whole run and one read for each of the 12 frames make 13 calls.
    EXPECT_EQ(log_.calls().size(), 1u + kClipFrames);
}

TEST_F(HostProgramTest, AvisynthHostReportsTheFiltersRefusalAsAScriptError) {
    const auto filter = folder_.copy(AVELORN_PATH, "filters");
    folder_.copy(fixtureReader("Korrand.so"), "filters");
    const auto out = folder_.path() / "frames";
    // The source is a synthetic YV12 clip instead of the generated file, since the filter takes
    // RGB24 only. The host ends with status 1.
    EXPECT_EQ(run({AVISYNTH_HOST_PATH, filter.string(), "synthetic:8x4:2:yv12", out.string()}), 1);
    EXPECT_EQ(errors(), "Script error: Velluminar: input to filter must be in RGB24 colourspace\n");
    // The refusal must come before the host creates its output folder, and before the reader is
    // called at all.
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(HostProgramTest, UleadHostWritesFramesStampedWithTheirNumbers) {
    const auto filter = folder_.copy(VESSMARK_PATH, "filters");
    folder_.copy(fixtureReader("Dremlith.so"), "filters");
    const auto out = folder_.path() / "frames";
    ASSERT_EQ(run({ULEAD_HOST_PATH, filter.string(), clip_.string(), out.string()}), 0) << errors();
    expectStampedFrames(out, kClipFrames);
    const auto calls = log_.calls();
    // Guards the fixed indexes below against a short log.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "Dremlith SetOpenFunc");
    EXPECT_EQ(calls[1], "Dremlith OpenFileFunc");
    EXPECT_EQ(calls.back(), "Dremlith CloseFileFunc");
    // Twelve preview frames and twelve clip frames make 24 reads.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Dremlith ReadDataFunc"),
              2 * kClipFrames);  // the preview film of the two keys' span, then the clip
}

TEST_F(HostProgramTest, UleadHostShowsWhatTheFilterRefusesWithItsText) {
    const auto filter = folder_.copy(VESSMARK_PATH, "filters");
    folder_.copy(fixtureReader("Dremlith.so"), "filters");
    const auto out = folder_.path() / "frames";
    // The script types 101 into item 210 and presses OK. The refusal does not fail the run: the
    // level goes back to its old value, the dialog is accepted and the frames are written, hence
    // status 0.
    ASSERT_EQ(run({ULEAD_HOST_PATH, filter.string(), clip_.string(), out.string(), "--dialog",
                   "type:210:101;ok"}),
              0)
        << errors();
    // Comparing the whole error stream also shows that the message came exactly once.
    EXPECT_EQ(errors(), "The level must be between 1 - 100.\n");
    EXPECT_NE(readText(folder_.path() / "out.txt").find("configure: OK"), std::string::npos);
    expectStampedFrames(out, kClipFrames);
}

}  // namespace
