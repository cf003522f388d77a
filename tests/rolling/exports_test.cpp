// DLL/Pellucor.so through dlopen, as the editor runs it: the refusals, and
// whole runs of the dialog driven by a script of clicks on its modal windows.

#include <QApplication>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "tests/support/plugin_exports_fixture.h"

using namespace test_support;

namespace {

class Exports : public PluginExportsTest {
protected:
    Exports() : PluginExportsTest(PELLUCOR_PLUGIN_PATH, "pellucor_exports") {}

    // Types the caption, sets the stay and renders it through the font dialog.
    void scriptRender(int stay) {
        script_.add(onForm([stay](QWidget* w) {
            w->findChild<QPlainTextEdit*>("TiTleString")->setPlainText("滚动字幕");
            w->findChild<QSpinBox*>("Time_Value")->setValue(stay);
            w->findChild<QSpinBox*>("RunPixelValue")->setValue(40);
        }));
        script_.add(click("Effect", true));
        script_.add(acceptFontDialog());
    }
};

}  // namespace

TEST_F(Exports, TheLibraryIsAPluginWithItsTitle) {
    expectPluginWithTitle(PELLUCOR_PLUGIN_PATH, "单行滚动字幕", "Pellucor.so");
}

TEST_F(Exports, RefusalsAnswerWithoutADialog) {
    expectRefusalsWithoutADialog(PELLUCOR_PLUGIN_PATH, frame_.handle());
}

TEST_F(Exports, CancelLeavesTheResultUntouchedAndCloseFreesTheDialogOnce) {
    script_.add(click("btn_Cancel"));
    result_.startFrame = 99;
    common::CaptionPluginLibrary library;
    ASSERT_TRUE(library.load(PELLUCOR_PLUGIN_PATH));
    script_.start();
    EXPECT_EQ(library.getCaption(params_, result_), 0);
    EXPECT_TRUE(script_.finished());
    EXPECT_EQ(result_.startFrame, 99);
    EXPECT_EQ(library.closeForm(), 0);
    EXPECT_EQ(library.closeForm(), 1);  // nothing left to free
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
}

TEST_F(Exports, ARenderedCaptionThenCancelHandsBackANotProducedResult) {
    scriptRender(5);
    expectCancelHandsBackANotProducedResult();
}

TEST_F(Exports, OkWritesTheStreamInThreeLoadCycles) {
    for (int cycle = 1; cycle <= 3; ++cycle) {
        std::filesystem::remove(common::handover::streamFile());
        script_ = ModalScript();
        scriptRender(cycle);
        script_.add(click("btn_ok"));
        result_ = {};
        const common::PluginRun r = run();
        ASSERT_TRUE(script_.finished()) << cycle;
        ASSERT_TRUE(r.produced) << cycle;
        EXPECT_EQ(result_.startFrame, 30);
        // ceil((720 - 5 + 1) / 40) = 18 records rolling in, the stay and the fade.
        EXPECT_EQ(result_.totalFrames, 18 + cycle + 10) << cycle;
        EXPECT_EQ(platform::text::gbkToUtf8(common::captionText(result_)), "滚动字幕");
        std::vector<common::PicFrameRecord> records;
        ASSERT_NO_FATAL_FAILURE(readHandedOverStream(result_, records)) << cycle;
        EXPECT_EQ(records.front().x, 720);
        EXPECT_EQ(records.back().alpha, 10);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);  // the dialog is gone
    }
    EXPECT_TRUE(dialogs_.boxes().empty());
}
