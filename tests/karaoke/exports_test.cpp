// DLL/OK.so through dlopen, as the editor runs it: the refusals, and whole
// runs of the dialog driven by a script of clicks on its modal windows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "common/handover_files.h"
#include "common/picture_stream.h"
#include "common/plugin_call.h"
#include "common/plugin_exports.h"
#include "platform/gdi/handle_table.h"
#include "platform/module/module.h"
#include "platform/text/gbk.h"
#include "platform/ui/scripted_dialogs.h"
#include "tests/support/modal_script.h"
#include "tests/support/plugin_folder.h"

using namespace test_support;

namespace {

class Exports : public ::testing::Test {
protected:
    void SetUp() override {
        auto frame = std::make_shared<platform::gdi::SharedBitmap>();
        frame->bitmap.reset(720, 576, platform::gdi::PixelFormat::Bgr24);
        frame->bitmap.fill(60);
        frameHandle_ = platform::gdi::handles::add(frame);
        params_ = {40, frameHandle_, 400000, 4000000000, 12000000, 30};
        info_.size = 520;
        std::ofstream(folder_ / "song.txt", std::ios::binary)
            << platform::text::utf8ToGbk("卡拉OK\r\n字幕\r\n");
    }
    void TearDown() override { platform::gdi::handles::remove(frameHandle_); }

    common::PluginRun run() {
        script_.start();
        return common::runCaptionPlugin(OK_PLUGIN_PATH, info_, params_, result_);
    }

    // Reads the lyrics, chooses the first line, gives its first character
    // `wipe` frames and renders both appearances through the font dialog.
    void scriptRender(int wipe) {
        dialogs_.answerFile((folder_ / "song.txt").string());
        script_.add(click("ReadText"));
        script_.add(
            onForm([](QWidget* w) { w->findChild<QListWidget*>("SingWord")->setCurrentRow(0); }));
        script_.add(onForm([wipe](QWidget* w) {
            w->findChild<QSpinBox*>("StopFrame")->setValue(3);
            w->findChild<QSpinBox*>("long")->setValue(wipe);
        }));
        script_.add(click("Effect", true));
        script_.add(acceptFontDialog());
        script_.add(click("EndEffect", true));
        script_.add(acceptFontDialog());
    }

    test_support::PluginFolder folderGuard_{"ok_exports"};
    std::filesystem::path folder_ = folderGuard_.path();
    platform::ui::ScriptedDialogs dialogs_;
    platform::gdi::HBITMAP frameHandle_ = 0;
    common::PicPluginInfo info_{};
    common::PicCaptionParams params_{};
    common::PicCaptionResult result_{};
    ModalScript script_;
};

}  // namespace

TEST_F(Exports, TheLibraryIsAPluginWithItsTitle) {
    ASSERT_TRUE(common::probeCaptionPlugin(OK_PLUGIN_PATH, info_));
    EXPECT_EQ(info_.version, 1);
    EXPECT_EQ(platform::text::gbkToUtf8(common::pluginTitle(info_)), "卡拉OK字幕");
    EXPECT_FALSE(common::pluginAuthor(info_).empty());
    EXPECT_EQ(std::filesystem::path(OK_PLUGIN_PATH).filename(), "OK.so");
    EXPECT_EQ(std::filesystem::path(OK_PLUGIN_PATH).parent_path().filename(), "DLL");
}

TEST_F(Exports, RefusalsAnswerWithoutADialog) {
    common::CaptionPluginLibrary library;
    ASSERT_TRUE(library.load(OK_PLUGIN_PATH));
    for (int size : {519, 521}) {
        common::PicPluginInfo info{};
        info.size = size;
        info.version = 77;
        EXPECT_EQ(library.getPluginInfo(info), 1);
        EXPECT_EQ(info.version, 77);
    }
    platform::module::Library raw;
    ASSERT_TRUE(raw.load(OK_PLUGIN_PATH));
    auto* getInfo = raw.function<common::GetPluginInfoFunction>(common::kGetPluginInfoName);
    ASSERT_NE(getInfo, nullptr);
    EXPECT_EQ(getInfo(nullptr), 1);

    struct Case {
        common::PicCaptionParams params;
        int answer;
    };
    const Case cases[] = {
        {{0, 0, -1, -1, -1, 0}, 1},
        {{40, frameHandle_, -1, -1, -1, 0}, 1},
        {{40, frameHandle_, -1, 4000000, 120000, 3}, 0},
        {{40, frameHandle_, 0, 4000000, 120000, 3}, 0},
    };
    for (const Case& c : cases) {
        common::PicCaptionResult result{};
        result.startFrame = 99;
        EXPECT_EQ(library.getCaption(c.params, result), c.answer);
        EXPECT_EQ(result.startFrame, 99);
        EXPECT_EQ(library.closeForm(), 1);  // no dialog was made
    }
}

TEST_F(Exports, CancelLeavesTheResultUntouched) {
    script_.add(click("btn_Cancel"));
    result_.startFrame = 99;
    const common::PluginRun r = run();
    EXPECT_TRUE(script_.finished());
    EXPECT_TRUE(r.loaded && !r.infoFailed && !r.captionFailed && !r.closeFailed);
    EXPECT_FALSE(r.produced);
    EXPECT_EQ(result_.startFrame, 99);
}

TEST_F(Exports, ARenderedCaptionThenCancelHandsBackANotProducedResult) {
    scriptRender(5);
    script_.add(click("btn_Cancel"));
    result_.startFrame = 99;
    const common::PluginRun r = run();
    EXPECT_TRUE(script_.finished());
    EXPECT_FALSE(r.captionFailed || r.closeFailed);
    EXPECT_FALSE(r.produced);
    EXPECT_EQ(result_.produced, 0);
    EXPECT_EQ(result_.startFrame, 0);  // copied from the dialog
    EXPECT_FALSE(std::filesystem::exists(common::handover::streamFile()));
}

TEST_F(Exports, OkWritesTheStreamInThreeLoadCycles) {
    for (int cycle = 1; cycle <= 3; ++cycle) {
        std::filesystem::remove(common::handover::streamFile());
        script_ = ModalScript();
        scriptRender(4 + cycle);
        script_.add(click("btn_ok"));
        result_ = {};
        const common::PluginRun r = run();
        ASSERT_TRUE(script_.finished()) << cycle;
        ASSERT_TRUE(r.produced) << cycle;
        EXPECT_EQ(result_.startFrame, 0);
        EXPECT_EQ(result_.totalFrames, 4 + cycle + 3) << cycle;
        EXPECT_EQ(platform::text::gbkToUtf8(common::captionText(result_)), "卡拉OK");
        ASSERT_EQ(common::picturePathOf(result_), common::handover::streamFile());
        common::FileStreamBytes bytes;
        ASSERT_TRUE(bytes.open(common::picturePathOf(result_)));
        std::vector<common::PicFrameRecord> records;
        ASSERT_TRUE(common::PictureStreamReader(bytes).readRecords(records));
        EXPECT_EQ(records.size(), static_cast<std::size_t>(result_.totalFrames));
        EXPECT_EQ(records[0].type, 'G');
        EXPECT_EQ(records.back().type, 'A');
    }
}
