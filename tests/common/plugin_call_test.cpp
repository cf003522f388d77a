/*
 * Runs a fake caption plug-in through probeCaptionPlugin and runCaptionPlugin and checks which
 * entry points are called, in what order, and what comes back. Environment variables set the
 * fake's answers, so a test must set them before it probes or runs. The fake logs its calls to
 * calls.log, and the tests read that file to see what reached it. The fixture holds the info,
 * parameter and result records that a run works on, so tests change those members first and
 * inspect them afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/handover_files.h"
#include "common/picture_stream.h"
#include "common/plugin_call.h"
#include "platform/gdi/handle_table.h"
#include "platform/module/module.h"
#include "platform/text/gbk.h"

using namespace common;

namespace {

// SetUp clears these before each test, because environment variables outlive the test that set
// them. The log path is not listed, as SetUp sets it anew and TearDown removes it.
const char* const kSettings[] = {
    "VELLUMINAR_FAKE_PLUGIN_INFO",   "VELLUMINAR_FAKE_PLUGIN_CAPTION",
    "VELLUMINAR_FAKE_PLUGIN_CLOSE",  "VELLUMINAR_FAKE_PLUGIN_TITLE",
    "VELLUMINAR_FAKE_PLUGIN_AUTHOR", "VELLUMINAR_FAKE_PLUGIN_TEXT",
    "VELLUMINAR_FAKE_PLUGIN_RESULT", "VELLUMINAR_FAKE_PLUGIN_UNCHECKED"};

// Gives each test a folder named after it, also used as the executable folder, so logs do not mix
// between tests. The frame is a real 64 x 48 bitmap registered in the handle table, and TearDown
// must take it out again.
class PluginCall : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  (std::string("plugin_call_") +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "temp");
        platform::module::setExecutableFolder(folder_);
        for (const char* name : kSettings) ::unsetenv(name);
        ::setenv("VELLUMINAR_FAKE_PLUGIN_LOG", (folder_ / "calls.log").c_str(), 1);
        // The size must be right before any call; the host refuses a record of another size.
        info_.size = kPluginInfoSize;

        auto frame = std::make_shared<platform::gdi::SharedBitmap>();
        frame->bitmap.reset(64, 48, platform::gdi::PixelFormat::Bgr24);
        frameHandle_ = platform::gdi::handles::add(frame);
        // The values follow the order of the fields: size, frame handle, frame time, duration,
        // position and current frame. Frame 30 at 400000 per frame gives the position 12000000.
        // The duration 4000000000 is above the signed 32-bit limit of 2147483647, so a narrowed
        // field would show in the log.
        params_ = {kCaptionParamsSize, frameHandle_, 400000, 4000000000, 12000000, 30};
    }
    void TearDown() override {
        platform::gdi::handles::remove(frameHandle_);
        platform::module::setExecutableFolder({});
        ::unsetenv("VELLUMINAR_FAKE_PLUGIN_LOG");
    }

    // Keeps the text before the first space of each log line, which is the name of the call; a
    // line without a space is kept whole. When no log exists the list is empty, which is how a
    // test sees that nothing was called.
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        std::ifstream in(folder_ / "calls.log");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(0, line.find(' ')));
        return lines;
    }
    // Line n (from 0) of the plug-in's log, whole.
    std::string callLine(int n) const {
        std::ifstream in(folder_ / "calls.log");
        std::string line;
        // The loop needs no body: getline overwrites line each time, so line n is what remains
        // after n + 1 reads.
        for (int i = 0; i <= n && std::getline(in, line); ++i) {
        }
        return line;
    }
    PluginRun run() { return runCaptionPlugin(FAKE_PLUGIN_PATH, info_, params_, result_); }

    std::filesystem::path folder_;
    platform::gdi::HBITMAP frameHandle_ = 0;
    PicPluginInfo info_{};
    PicCaptionParams params_{};
    PicCaptionResult result_{};
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(PluginCall, ProbeListsOnlyLibrariesThatAnswerZero) {
    ::setenv("VELLUMINAR_FAKE_PLUGIN_TITLE", "卡拉OK字幕", 1);
    ASSERT_TRUE(probeCaptionPlugin(FAKE_PLUGIN_PATH, info_));
    EXPECT_EQ(platform::text::gbkToUtf8(pluginTitle(info_)), "卡拉OK字幕");
    EXPECT_EQ(platform::text::gbkToUtf8(pluginAuthor(info_)), "测试");
    // Checked before the further probes, which could add lines to the same log.
    EXPECT_EQ(calls(), Calls{"PICGetPluginInfo"});

    ::setenv("VELLUMINAR_FAKE_PLUGIN_INFO", "1", 1);
    EXPECT_FALSE(probeCaptionPlugin(FAKE_PLUGIN_PATH, info_));
    EXPECT_FALSE(probeCaptionPlugin("libm.so.6", info_));  // loads, but is no plug-in
    EXPECT_FALSE(probeCaptionPlugin(folder_ / "missing.so", info_));
}

TEST_F(PluginCall, WrongInfoSizeIsRefusedAndLeftUnchanged) {
    // A careless plug-in would fill any record: the host itself hands over
    // only a record of the interface's size.
    ::setenv("VELLUMINAR_FAKE_PLUGIN_UNCHECKED", "1", 1);
    info_.size = 519;
    info_.version = 77;
    // The fake has its own checks switched off here, so the refusal must come from the host. The
    // log confirms it, as PICGetPluginInfo never appears.
    EXPECT_FALSE(probeCaptionPlugin(FAKE_PLUGIN_PATH, info_));
    const PluginRun r = run();
    EXPECT_TRUE(r.infoFailed);
    EXPECT_EQ(info_.size, 519);
    EXPECT_EQ(info_.version, 77);
    EXPECT_EQ(pluginTitle(info_), "");
    // The run went on without PICGetPluginInfo.
    EXPECT_EQ(calls(), (Calls{"PICGetCaption", "PICCloseForm"}));
}

TEST_F(PluginCall, CallOrderAndFailuresOfOneRun) {
    struct Case {
        const char* info;
        const char* caption;
        const char* close;
        Calls calls;
        bool infoFailed, captionFailed, closeFailed;
    };
    const Calls all{"PICGetPluginInfo", "PICGetCaption", "PICCloseForm"};
    const Case cases[] = {
        {"0", "0", "0", all, false, false, false},
        {"1", "0", "0", all, true, false, false},  // reported, and the run goes on
        {"0", "1", "0", {"PICGetPluginInfo", "PICGetCaption"}, false, true, false},
        {"0", "0", "1", all, false, false, true},
    };
    for (const Case& c : cases) {
        // Without this the calls of the previous case would still be in the log and be counted
        // again.
        std::filesystem::remove(folder_ / "calls.log");
        ::setenv("VELLUMINAR_FAKE_PLUGIN_INFO", c.info, 1);
        ::setenv("VELLUMINAR_FAKE_PLUGIN_CAPTION", c.caption, 1);
        ::setenv("VELLUMINAR_FAKE_PLUGIN_CLOSE", c.close, 1);
        ::setenv("VELLUMINAR_FAKE_PLUGIN_RESULT", "title:10:3", 1);
        const PluginRun r = run();
        EXPECT_TRUE(r.loaded);
        EXPECT_EQ(calls(), c.calls) << c.info << c.caption << c.close;
        EXPECT_EQ(r.infoFailed, c.infoFailed);
        EXPECT_EQ(r.captionFailed, c.captionFailed);
        EXPECT_EQ(r.closeFailed, c.closeFailed);
        // The fake is told to produce a title in each case, so only a failed caption or close call
        // can withhold it. A failed info call does not.
        EXPECT_EQ(r.produced, !c.captionFailed && !c.closeFailed);
    }
}

TEST_F(PluginCall, ParametersReachThePluginWithTheFrameBehindTheHandle) {
    run();
    EXPECT_EQ(callLine(1),
              "PICGetCaption size=40 frame=64x48 frameTime=400000 duration=4000000000 "
              "position=12000000 currentFrame=30 produced=0");
}

TEST_F(PluginCall, RefusedParametersSkipCloseForm) {
    // The parameters of no medium reach the plug-in as they are; a careless
    // one writes a result before it refuses them.  The host calls no
    // PICCloseForm after the refusal and reads no result.
    ::setenv("VELLUMINAR_FAKE_PLUGIN_UNCHECKED", "1", 1);
    ::setenv("VELLUMINAR_FAKE_PLUGIN_CAPTION", "1", 1);
    ::setenv("VELLUMINAR_FAKE_PLUGIN_RESULT", "title:10:3", 1);
    // Handle 0 stands for no frame, which the fake logs as frame=none.
    params_ = {0, 0, -1, -1, -1, 0};
    const PluginRun r = run();
    EXPECT_TRUE(r.captionFailed);
    EXPECT_FALSE(r.closeFailed);
    EXPECT_FALSE(r.produced);
    EXPECT_EQ(calls(), (Calls{"PICGetPluginInfo", "PICGetCaption"}));
    EXPECT_EQ(callLine(1),
              "PICGetCaption size=0 frame=none frameTime=-1 duration=-1 position=-1 "
              "currentFrame=0 produced=0");
}

TEST_F(PluginCall, CancelledRunLeavesTheResultUntouchedButCleared) {
    result_.produced = 1;  // left from an earlier run
    result_.startFrame = 5;
    const PluginRun r = run();
    EXPECT_FALSE(r.produced);
    // The host resets only the produced flag before the call and leaves the other fields alone, so
    // startFrame keeps its 5. Read startFrame only when produced is set.
    EXPECT_EQ(result_.produced, 0);
    EXPECT_EQ(result_.startFrame, 5);
}

TEST_F(PluginCall, ProducedTitleHandsOverItsStreamFile) {
    ::setenv("VELLUMINAR_FAKE_PLUGIN_RESULT", "title:120:4", 1);
    ::setenv("VELLUMINAR_FAKE_PLUGIN_TEXT", "你好", 1);
    ASSERT_TRUE(run().produced);
    // The setting title:120:4 asks for start frame 120 and 4 frames, and the stream file holds one
    // record for each frame, hence the 4 records below.
    EXPECT_EQ(result_.startFrame, 120);
    EXPECT_EQ(result_.totalFrames, 4);
    EXPECT_EQ(platform::text::gbkToUtf8(captionText(result_)), "你好");
    EXPECT_EQ(picturePathOf(result_), handover::streamFile());

    FileStreamBytes bytes;
    ASSERT_TRUE(bytes.open(picturePathOf(result_)));
    std::vector<PicFrameRecord> records;
    ASSERT_TRUE(PictureStreamReader(bytes).readRecords(records));
    EXPECT_EQ(records.size(), 4u);
}

TEST_F(PluginCall, BatchLeavesNumberedItemsAndTheMarker) {
    ::setenv("VELLUMINAR_FAKE_PLUGIN_RESULT", "batch:10:5,40:2", 1);
    ASSERT_TRUE(run().produced);
    EXPECT_TRUE(isBatchMarker(result_));
    // Items are numbered from 1, in the order of the setting: 10:5 becomes item 1 with start frame
    // 10, and 40:2 becomes item 2 with start frame 40. Each has its own result file that names its
    // own stream file.
    for (int n : {1, 2}) {
        EXPECT_TRUE(std::filesystem::exists(handover::batchStreamFile(n)));
        PicCaptionResult item{};
        ASSERT_TRUE(handover::readResultFile(handover::batchResultFile(n), item));
        EXPECT_EQ(item.startFrame, n == 1 ? 10 : 40);
        EXPECT_EQ(picturePathOf(item), handover::batchStreamFile(n));
    }
    EXPECT_FALSE(std::filesystem::exists(handover::batchStreamFile(3)));
}

TEST_F(PluginCall, UnloadableLibraryCallsNothing) {
    const PluginRun r = runCaptionPlugin(folder_ / "missing.so", info_, params_, result_);
    EXPECT_FALSE(r.loaded);
    EXPECT_TRUE(calls().empty());
}
