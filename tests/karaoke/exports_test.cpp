// DLL/OK.so through dlopen, as the editor runs it: the refusals, and whole
// runs of the dialog driven by a script of clicks on its modal windows.

#include <QListWidget>
#include <QSpinBox>
#include <fstream>

#include "tests/support/plugin_exports_fixture.h"

using namespace test_support;

namespace {

// Runs the plug-in library with a script of clicks: a test queues its steps, then run() loads the
// library and returns how each stage went.
class Exports : public PluginExportsTest {
protected:
    Exports() : PluginExportsTest(OK_PLUGIN_PATH, "ok_exports") {
        // The lyrics are stored as GBK with CRLF line ends, two lines of which the tests choose
        // the first.
        std::ofstream(folder_ / "song.txt", std::ios::binary)
            << platform::text::utf8ToGbk("卡拉OK\r\n字幕\r\n");
    }

    // Reads the lyrics, chooses the first line, gives its first character
    // `wipe` frames and renders both appearances through the font dialog.
    void scriptRender(int wipe) {
        // Nothing happens yet: the file answer and the steps are only queued, and they must stand
        // in the order in which the windows appear.
        dialogs_.answerFile((folder_ / "song.txt").string());
        script_.add(click("ReadText"));
        script_.add(
            onForm([](QWidget* w) { w->findChild<QListWidget*>("SingWord")->setCurrentRow(0); }));
        script_.add(onForm([wipe](QWidget* w) {
            // The title lasts the wipe plus these 3 frames; a wipe of 5 gives 8.
            w->findChild<QSpinBox*>("StopFrame")->setValue(3);
            w->findChild<QSpinBox*>("long")->setValue(wipe);
        }));
        // Each of the two buttons opens the font dialog, so a step that accepts it follows.
        // EndEffect starts disabled and therefore comes second.
        script_.add(click("Effect", true));
        script_.add(acceptFontDialog());
        script_.add(click("EndEffect", true));
        script_.add(acceptFontDialog());
    }
};

}  // namespace

TEST_F(Exports, TheLibraryIsAPluginWithItsTitle) {
    expectPluginWithTitle(OK_PLUGIN_PATH, "卡拉OK字幕", "OK.so");
}

TEST_F(Exports, RefusalsAnswerWithoutADialog) {
    expectRefusalsWithoutADialog(OK_PLUGIN_PATH, frame_.handle());
}

TEST_F(Exports, CancelLeavesTheResultUntouched) {
    script_.add(click("btn_Cancel"));
    // A value the plug-in would not write by itself, so any change to the result shows.
    result_.startFrame = 99;
    const common::PluginRun r = run();
    EXPECT_TRUE(script_.finished());
    // Cancelling is not an error: every stage succeeds and only produced stays false.
    EXPECT_TRUE(r.loaded && !r.infoFailed && !r.captionFailed && !r.closeFailed);
    EXPECT_FALSE(r.produced);
    EXPECT_EQ(result_.startFrame, 99);
}

TEST_F(Exports, ARenderedCaptionThenCancelHandsBackANotProducedResult) {
    scriptRender(5);
    expectCancelHandsBackANotProducedResult();
}

TEST_F(Exports, OkWritesTheStreamInThreeLoadCycles) {
    for (int cycle = 1; cycle <= 3; ++cycle) {
        // Without this, the stream of the cycle before could pass for a new one.
        std::filesystem::remove(common::handover::streamFile());
        script_ = ModalScript();
        // The wipe is 5, 6, then 7 frames, so the totals are 8, 9 and 10 and a result kept from an
        // earlier cycle is noticed.
        scriptRender(4 + cycle);
        script_.add(click("btn_ok"));
        result_ = {};
        const common::PluginRun r = run();
        ASSERT_TRUE(script_.finished()) << cycle;
        ASSERT_TRUE(r.produced) << cycle;
        EXPECT_EQ(result_.startFrame, 0);
        EXPECT_EQ(result_.totalFrames, 4 + cycle + 3) << cycle;
        EXPECT_EQ(platform::text::gbkToUtf8(common::captionText(result_)), "卡拉OK");
        std::vector<common::PicFrameRecord> records;
        // A fatal failure in the helper ends only the helper; this stops the test before
        // records[0] is read from an empty vector.
        ASSERT_NO_FATAL_FAILURE(readHandedOverStream(result_, records)) << cycle;
        // The title opens with a wipe record, which mixes the sung picture in, and closes with a
        // plain one for the frames it stays.
        EXPECT_EQ(records[0].type, 'G');
        EXPECT_EQ(records.back().type, 'A');
    }
}
