/*
 * Checks the fixed-size records and the files through which captions and pictures are handed over.
 * The record tests fill a struct by hand or through its setter, then read it back through the
 * matching accessor, with most lengths chosen at the edge of a field. The file tests run in a
 * folder of their own, which must be set as the executable's folder before a hand-over name is
 * asked for.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/handover_files.h"
#include "common/plugin_records.h"
#include "platform/module/module.h"

using namespace common;

TEST(PluginRecords, TextFieldsAreReadWithinTheirBound) {
    PicCaptionResult result;
    std::memset(&result, 'x', sizeof result);  // no terminator anywhere
    EXPECT_EQ(captionText(result).size(), 257u);
    EXPECT_EQ(picturePathText(result).size(), 256u);
    PicPluginInfo info;
    std::memset(&info, 'y', sizeof info);
    EXPECT_EQ(pluginTitle(info).size(), 256u);
    EXPECT_EQ(pluginAuthor(info).size(), 256u);
}

TEST(PluginRecords, CaptionIsCutTo255BytesAndStaysTerminated) {
    PicCaptionResult result{};
    // The cut comes at 255 although the field has 257 bytes, so the last two bytes both stay zero.
    setCaptionText(result, std::string(300, 'a'));
    EXPECT_EQ(captionText(result), std::string(255, 'a'));
    EXPECT_EQ(result.caption[255], '\0');
    EXPECT_EQ(result.caption[256], '\0');
    // A writer's own smaller limit, never splitting a double-byte character.
    setCaptionText(result, "a\xb2\xe2\xca\xd4", 4);
    // The text is 5 bytes: one letter and two double-byte characters. A plain cut at 4 would leave
    // the lead byte CA without its partner, so 3 bytes remain.
    EXPECT_EQ(captionText(result), "a\xb2\xe2");
}

TEST(PluginRecords, PicturePathRoundTripsThroughGbk) {
    PicCaptionResult result{};
    const std::filesystem::path path = "/tmp/字幕/temp/user@example.com";
    ASSERT_TRUE(setPicturePath(result, path));
    EXPECT_EQ(picturePathOf(result), path);
    EXPECT_EQ(picturePathText(result), "/tmp/\xd7\xd6\xc4\xbb/temp/user@example.com");
}

TEST(PluginRecords, PathsThatCannotBeStoredExactlyAreRefused) {
    PicCaptionResult result{};
    // The slash and 255 letters make 256 bytes, which fill the field and leave no room for a
    // terminator; with 254 letters the path is 255 bytes and fits.
    EXPECT_FALSE(setPicturePath(result, "/" + std::string(255, 'p')));
    EXPECT_EQ(picturePathText(result), "");
    EXPECT_TRUE(setPicturePath(result, "/" + std::string(254, 'p')));
    EXPECT_FALSE(setPicturePath(result, "/tmp/\xf0\x9f\x98\x80"));  // no GBK form
}

TEST(PluginRecords, FrameHandleResolvesThroughTheSharedTable) {
    auto frame = std::make_shared<platform::gdi::SharedBitmap>();
    frame->bitmap.reset(8, 4, platform::gdi::PixelFormat::Bgr24);
    PicCaptionParams params{kCaptionParamsSize, platform::gdi::handles::add(frame), 1, 1, 0, 0};
    EXPECT_EQ(frameBitmap(params), frame);
    // The test still owns the bitmap here, so the null below comes from the missing table entry
    // and not from a destroyed object.
    platform::gdi::handles::remove(params.frame);
    EXPECT_EQ(frameBitmap(params), nullptr);  // a stale handle names nothing
    params.frame = 0;
    EXPECT_EQ(frameBitmap(params), nullptr);
}

TEST(PluginRecords, BatchMarkerAndLogo) {
    PicCaptionResult result{};
    result.startFrame = result.totalFrames = 100000;
    EXPECT_TRUE(isBatchMarker(result));
    result.startFrame = 0;
    EXPECT_FALSE(isBatchMarker(result));
    result.totalFrames = 0;
    EXPECT_TRUE(isLogo(result));
}

class HandoverFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  (std::string("handover_") +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        // The temp folder must exist before a test writes to it, because opening an output stream
        // creates no directories.
        std::filesystem::create_directories(folder_ / "temp");
        platform::module::setExecutableFolder(folder_);
    }
    // The folder set in SetUp is held outside the fixture and would otherwise carry over to later
    // tests. The files stay on disk until the next SetUp for the same test name removes them.
    void TearDown() override { platform::module::setExecutableFolder({}); }
    std::filesystem::path folder_;
};

TEST_F(HandoverFiles, NamesLieInTempBesideTheExecutable) {
    EXPECT_EQ(handover::streamFile(), folder_ / "temp" / "user@example.com");
    EXPECT_EQ(handover::batchStreamFile(1), folder_ / "temp" / "1user@example.com");
    EXPECT_EQ(handover::batchStreamFile(12), folder_ / "temp" / "12user@example.com");
    EXPECT_EQ(handover::batchResultFile(3), folder_ / "temp" / "3.$mm");
}

TEST_F(HandoverFiles, ResultFileHoldsExactlyTheRecord) {
    PicCaptionResult result{};
    result.produced = 1;
    result.startFrame = 250;
    result.totalFrames = 18;
    setCaptionText(result, "abc");
    const auto path = handover::batchResultFile(1);
    ASSERT_TRUE(handover::writeResultFile(path, result));
    EXPECT_EQ(std::filesystem::file_size(path), 528u);
    PicCaptionResult read{};
    ASSERT_TRUE(handover::readResultFile(path, read));
    EXPECT_EQ(std::memcmp(&read, &result, sizeof result), 0);

    // The unnamed stream is destroyed at the end of this statement, so the 5 bytes are on file
    // before the read below.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "short";
    PicCaptionResult untouched{};
    // The 7 is a sentinel: a failed read must leave the caller's record as it was.
    untouched.startFrame = 7;
    EXPECT_FALSE(handover::readResultFile(path, untouched));
    EXPECT_EQ(untouched.startFrame, 7);
    EXPECT_FALSE(handover::readResultFile(folder_ / "temp" / "missing.$mm", untouched));
}
