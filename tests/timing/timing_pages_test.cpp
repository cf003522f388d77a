// The timing pages in the main window: a song timed by key presses in step
// mode on a generated clip, the pages' commands, and the KSC and AviSynth
// dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <cstring>
#include <fstream>

#include "editor/document/movie_frame_file.h"
#include "editor/import/avs_form.h"
#include "editor/import/ksc_form.h"
#include "editor/import/ksc_script.h"
#include "editor/main_timing.h"
#include "editor/main_window.h"
#include "editor/media/media_graph.h"
#include "editor/menu_marks.h"
#include "platform/media/video_widget.h"
#include "platform/text/gbk.h"
#include "support/editor_fixture.h"
#include "tests/fixtures/clip_generator.h"

namespace {

using platform::ui::BoxKind;
using timing::KaraokeFrameTable;

// Runs the Qt event loop in slices of at most 10 ms until the condition holds, and gives up with
// false after 60 seconds. A plain sleep would not do, because timers and queued signals are
// delivered only while events are processed. The condition is tested first, so one that already
// holds returns at once with no event handled.
bool processEventsUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Base for the tests that drive the real widgets. A file dialog is answered in advance: the path
// is given to dialogs before the click that opens it, and the message boxes are looked at
// afterwards.
class TimingPages : public EditorSandbox {
protected:
    // Takes GBK bytes and writes them unchanged; binary mode keeps the difference between CRLF and
    // LF that some scripts here rely on.
    void writeText(const std::string& name, const std::string& gbk) {
        std::ofstream(folder() / name, std::ios::binary) << gbk;
    }
    std::string path(const std::string& name) const { return (folder() / name).string(); }
    static std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Only the warnings, in the order they were shown; information boxes are left out. They add up
    // over the whole test until dialogs.clear() is called.
    std::vector<std::string> warnings() const {
        std::vector<std::string> texts;
        for (const auto& box : dialogs.boxes())
            if (box.kind == BoxKind::Warning) texts.push_back(box.text);
        return texts;
    }
    static QStringList items(const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        return texts;
    }
    // The user picks a row, as a click does.
    static void pick(QListWidget* list, int row) {
        // setCurrentRow alone does not emit itemClicked, so the signal is sent by hand. It is sent
        // even when the row was already current, as with a real click.
        list->setCurrentRow(row);
        emit list->itemClicked(list->item(row));
    }
    // A failed read marks the test as failed but still returns a table, so callers go on to their
    // own checks.
    static std::unique_ptr<KaraokeFrameTable> readFra(const std::filesystem::path& file) {
        auto table = std::make_unique<KaraokeFrameTable>();
        EXPECT_EQ(timing::readKaraokeFrameFile(file, *table), timing::FrameFileError::None);
        return table;
    }
};

// ---------------------------------------------------------------------------
// A song timed in the editor.

class TimedSong : public TimingPages {
protected:
    // The frame the video window shows, from its pixels.
    static int frameOnScreen(TMain& main) {
        // The number is read out of the picture itself, which makes it a check independent of the
        // frame the editor believes it is on. Gives -1 when there is no picture yet.
        const QImage shown = main.FilterGraph->videoWindow()->currentFrame();
        if (shown.isNull()) return -1;
        return fixtures::readFrameNumber({shown.constBits(), shown.width(), shown.height(),
                                          shown.bytesPerLine(), platform::gdi::PixelFormat::Bgr24});
    }
    // A press and release of Space where the focus is, as the keyboard gives them.
    void pressSpace(TMain& main) {
        // Both halves of the key are sent straight to the panel, each with a later timestamp than
        // the one before: the first press gets 1001 and its release 1002.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            key.setTimestamp(++keyTime_);
            QCoreApplication::sendEvent(main.InfoPanel, &key);
        }
    }
    // A step plays a short snippet, and StepArmed stays set until that is over. The screen can be
    // trusted to show the frame stepped to only after this wait. A timeout ends this helper but
    // not the calling test.
    static void waitForStepEnd(TMain& main) {
        ASSERT_TRUE(processEventsUntil([&] { return !main.media.StepArmed; }));
    }
    quint64 keyTime_ = 1000;
};

// Times four characters on a real clip and compares the saved frames with the numbers read from
// the screen at each press. Distances between frames are exact where steps were used, and only
// lower bounds where the clip ran freely.
TEST_F(TimedSong, KeyPressesInStepModeRecordTheFramesOnScreen) {
    fixtures::ClipRecipe recipe;
    recipe.encoder = "mpeg4";
    recipe.width = 160;
    recipe.height = 120;
    recipe.frames = 60;
    ASSERT_TRUE(fixtures::writeClip(folder() / "song.avi", recipe));
    TMain main;
    dialogs.answerFile(path("song.avi"));
    main.N3Click();
    // The waits below are multiples of FrameTime, so with 0 they would mean nothing.
    ASSERT_GT(main.media.FrameTime, 0);
    MainTiming& timing = main.timingSide();

    // Turns on step mode, marks the menu item, brings up the karaoke page and shows one
    // information box.
    main.OK->trigger();
    EXPECT_TRUE(main.media.StepMode);
    EXPECT_TRUE(isSelected(main.OK));
    EXPECT_EQ(main.CtrlPage->currentWidget(), main.KarokPage);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].kind, BoxKind::Information);

    // 你好 / (empty) / ab
    writeText("song.txt", "\xC4\xE3\xBA\xC3\r\n\r\nab\r\n");
    dialogs.answerFile(path("song.txt"));
    timing.ReadTiTle->click();
    // The last line end does not add a line, so the text gives three items, with the empty one in
    // the middle.
    ASSERT_EQ(items(timing.TiTleText).size(), 3);
    EXPECT_EQ(items(timing.CharList), (QStringList{QStringLiteral("你"), QStringLiteral("好")}));

    std::vector<int> recorded;  // the frames on screen at each record press
    auto record = [&](QPushButton* button) {
        // The screen is read before the click, since the click may change what is shown or
        // selected.
        recorded.push_back(frameOnScreen(main));
        button->click();
    };

    // Space plays and Space stops on a frame: the start of 你.
    pressSpace(main);
    EXPECT_TRUE(main.media.StepPlaying);
    // Waits for a position and not for a time, so a slow machine still stops past the fourth
    // frame. The later check that the first frame is above 3 depends on this.
    ASSERT_TRUE(processEventsUntil(
        [&] { return main.FilterGraph->position100ns() > 4 * main.media.FrameTime; }));
    pressSpace(main);
    EXPECT_FALSE(main.media.StepPlaying);
    record(timing.SaveStrat);
    // Two steps forward, each with its snippet: the end of 你.
    for (int i = 0; i < 2; ++i) {
        main.BT_QJFrame->click();
        waitForStepEnd(main);
    }
    record(timing.SaveEnd);
    EXPECT_EQ(timing.AChar->text(), QStringLiteral("好"));
    // A step, and the record pressed while its snippet still plays: the end of 好.
    main.BT_QJFrame->click();
    // Waits until the snippet is more than one frame past the step's target. The second condition
    // ends the wait if the snippet finishes first, so the assertion after it fails at once and not
    // after a minute.
    ASSERT_TRUE(processEventsUntil([&] {
        return main.FilterGraph->position100ns() > main.media.StepTarget + main.media.FrameTime ||
               !main.media.StepArmed;
    }));
    ASSERT_TRUE(main.media.StepArmed);  // the snippet has moved on past the frame stepped to
    // Not done through record(), because the screen now shows a later frame than the one stepped
    // to. The press must record the step's target, which is on screen again when the snippet ends,
    // so the expected number is read after the wait.
    timing.SaveEnd->click();
    waitForStepEnd(main);
    recorded.push_back(frameOnScreen(main));
    EXPECT_EQ(timing.TiTleText->currentRow(), 2);  // on past the empty line
    // Three steps, one back: the end of a.
    for (int i = 0; i < 3; ++i) {
        main.BT_QJFrame->click();
        waitForStepEnd(main);
    }
    // Three steps forward and one back make two frames in all, which is the distance checked
    // further down.
    main.BT_HTFrame->click();
    record(timing.SaveEnd);
    // Play, stop: the end of b.
    pressSpace(main);
    ASSERT_TRUE(processEventsUntil(
        [&] { return main.FilterGraph->position100ns() > 20 * main.media.FrameTime; }));
    pressSpace(main);
    record(timing.SaveEnd);

    dialogs.answerFile(path("song.fra"));
    timing.SaveTiTleStyle->click();
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(timing.FrameFileName->text(), QStringLiteral("song.fra"));
    const auto table = readFra(folder() / "song.fra");
    // 你, 好, a and b; the empty line takes no slot.
    ASSERT_EQ(table->count, 4);
    ASSERT_EQ(recorded.size(), 5u);
    // A -1 here would mean that no picture was shown at one of the presses.
    for (int f : recorded) ASSERT_GE(f, 0);
    // Each end is the next start; the frames rise as the clip went on.
    const int expected[][2] = {{recorded[0], recorded[1]},
                               {recorded[1], recorded[2]},
                               {recorded[2], recorded[3]},
                               {recorded[3], recorded[4]}};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(table->slot(n).startFrame, expected[n - 1][0]) << n;
        EXPECT_EQ(table->slot(n).endFrame, expected[n - 1][1]) << n;
    }
    EXPECT_GT(recorded[0], 3);
    // Two single steps lie between the first two presses, then one step, then three forward and
    // one back.
    EXPECT_EQ(recorded[1], recorded[0] + 2);
    EXPECT_EQ(recorded[2], recorded[1] + 1);
    EXPECT_EQ(recorded[3], recorded[2] + 2);
    EXPECT_GE(recorded[4], 20);

    // Reading it back shows the same lines and the first character's frames.
    MainTiming& again = main.timingSide();
    dialogs.answerFile(path("song.fra"));
    // The file has no lyric text of its own to fall back on in the dialog: the lines, the empty
    // one included, are rebuilt from the line numbers of its slots.
    again.ReadTiTleStyle->click();
    EXPECT_EQ(items(again.TiTleText),
              (QStringList{QStringLiteral("你好"), QString(), QStringLiteral("ab")}));
    EXPECT_EQ(again.Start->value(), recorded[0]);
    EXPECT_EQ(again.EndStart->value(), recorded[1]);

    // The mode item: into dialogue mode and out again.
    main.Movie->trigger();
    EXPECT_TRUE(main.media.StepMode);
    EXPECT_TRUE(isSelected(main.Movie));
    EXPECT_FALSE(isSelected(main.OK));
    EXPECT_EQ(main.CtrlPage->currentWidget(), main.MovieTiTle);
    main.Movie->trigger();
    EXPECT_FALSE(main.media.StepMode);
    EXPECT_FALSE(isSelected(main.Movie));
    EXPECT_EQ(main.CtrlPage->currentWidget(), main.TiTlePage);
}

// ---------------------------------------------------------------------------
// The karaoke page's commands.

TEST_F(TimingPages, ModeItemsDoNothingWithoutAMedium) {
    // No file was opened, so both items must return without a message and without entering step
    // mode.
    TMain main;
    main.OK->trigger();
    main.Movie->trigger();
    EXPECT_FALSE(main.media.StepMode);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(TimingPages, NavigatingKeepsARecordedGap) {
    TMain main;
    MainTiming& timing = main.timingSide();
    writeText("abc.txt", "abc");
    dialogs.answerFile(path("abc.txt"));
    timing.ReadTiTle->click();
    // The record buttons take the frame from CurrentFrame, so setting it by hand replaces playing
    // a clip.
    main.media.CurrentFrame = 10;
    timing.SaveStrat->click();
    main.media.CurrentFrame = 20;
    timing.SaveEnd->click();     // a: 10..20, b starts at 20
    timing.Start->setValue(25);  // the user leaves a gap before b
    main.media.CurrentFrame = 30;
    timing.SaveEnd->click();  // b ends at 30, c starts there
    // The press that ended b must not have put b's start back to 20, where a ended.
    EXPECT_EQ(timing.karaoke.table().slot(2).startFrame, 25);

    // Showing a character fills the same spin boxes that edit the table when the user changes
    // them. If that filling were taken for an edit, merely walking through the list would alter
    // frames, for example by pulling the end of a to 25.
    for (int column : {0, 1, 2, 1, 0}) pick(timing.CharList, column);
    pick(timing.TiTleText, 0);
    pick(timing.CharList, 1);
    EXPECT_EQ(timing.Start->value(), 25);
    EXPECT_EQ(timing.EndStart->value(), 30);
    EXPECT_EQ(timing.karaoke.table().slot(2).startFrame, 25);
    EXPECT_EQ(timing.karaoke.table().slot(1).endFrame, 20);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(TimingPages, AFrameFileReadAndSavedKeepsItsBytes) {
    // A file whose first character ends before the second starts, with a
    // stale second slot: showing slot 1 must not touch slot 2.
    auto table = std::make_unique<KaraokeFrameTable>();
    // A pattern in every byte makes the unused slots and leftover fields recognizable; all of them
    // must come out again in the saved file.
    std::memset(table.get(), 0x5A, sizeof *table);
    table->count = 3;
    // Slot 1 ends at 20 while slot 2 starts at 24, so any code that joins neighbours would change
    // one of them. Slot 2 has a byteCount of 1, which makes its second byte 0x99 a leftover that
    // must not appear in the text but must be kept.
    table->slot(1) = {1, 1, 2, 0xC4, 0xE3, 7, 10, 20};
    table->slot(2) = {1, 2, 1, 'x', 0x99, 0, 24, 31};
    table->slot(3) = {3, 1, 1, 'y', 0, 0, 31, 40};
    ASSERT_TRUE(timing::writeKaraokeFrameFile(folder() / "in.fra", *table));

    TMain main;
    MainTiming& timing = main.timingSide();
    dialogs.answerFile(path("in.fra"));
    timing.ReadTiTleStyle->click();
    EXPECT_EQ(timing.FrameFileName->text(), QStringLiteral("in.fra"));
    EXPECT_EQ(items(timing.TiTleText), (QStringList{QStringLiteral("你x"), QString(), "y"}));
    EXPECT_EQ(timing.Start->value(), 10);
    EXPECT_EQ(timing.EndStart->value(), 20);
    pick(timing.CharList, 1);
    pick(timing.TiTleText, 1);  // empty: on to the line after it
    EXPECT_EQ(timing.TiTleText->currentRow(), 2);
    dialogs.answerFile(path("out.fra"));
    timing.SaveTiTleStyle->click();
    // Comparing whole files also catches changes in bytes that no widget shows.
    EXPECT_EQ(bytesOf(folder() / "out.fra"), bytesOf(folder() / "in.fra"));

    // A damaged file is refused and changes nothing.
    std::ofstream(folder() / "bad.fra", std::ios::binary) << std::string(8, '\xFF');
    dialogs.answerFile(path("bad.fra"));
    timing.ReadTiTleStyle->click();
    EXPECT_EQ(warnings(), std::vector<std::string>{"打开卡拉OK字幕帧参数文件出错"});
    // The label changes only when a read or save succeeds, so it still names the last good file.
    EXPECT_EQ(timing.FrameFileName->text(), QStringLiteral("out.fra"));
    EXPECT_EQ(timing.TiTleText->count(), 3);
}

TEST_F(TimingPages, CommandsBeforeAnyTextWarnAndChangeNothing) {
    TMain main;
    MainTiming& timing = main.timingSide();
    EXPECT_FALSE(timing.TiTleText->isEnabled());
    timing.Start->setValue(5);
    timing.EndStart->setValue(6);
    timing.SaveStrat->click();
    timing.SaveTiTleStyle->click();
    timing.CopyBegin->click();
    timing.SaveFrameFile->click();
    timing.BeginFrame->setValue(3);  // silently
    // One entry for each action above in order: both spin boxes, the start press, the karaoke
    // save, the dialogue press and the dialogue save. Changing BeginFrame adds none.
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{"请先读入字幕文本", "请先读入字幕文本", "请先读入字幕文本",
                                        "请先读入卡拉OK字幕文本文件！", "请先读入字幕文本",
                                        "请先读入电影对白字幕文本文件！"}));
    // The saves are refused before a file name is asked for.
    EXPECT_TRUE(dialogs.fileDialogs().empty());
    for (std::int32_t n = 1; n <= timing::kKaraokeSlots; ++n)
        ASSERT_EQ(timing.karaoke.table().slot(n).startFrame, 0);

    // A failed save is reported and the label keeps its name.
    writeText("a.txt", "a");
    dialogs.answerFile(path("a.txt"));
    timing.ReadTiTle->click();
    // Drops the six warnings from before, so that the next comparison sees only the failed save.
    dialogs.clear();
    // The folder does not exist, so the file cannot be created.
    dialogs.answerFile(path("no/such/folder.fra"));
    timing.SaveTiTleStyle->click();
    EXPECT_EQ(warnings(), std::vector<std::string>{"创建卡拉OK字幕帧参数文件出错！"});
    EXPECT_TRUE(timing.FrameFileName->text().isEmpty());
}

// ---------------------------------------------------------------------------
// The dialogue page.

TEST_F(TimingPages, DialogueLinesAreTimedAndSaved) {
    // The same course as for a song, but a dialogue line has its own begin and end: the end of one
    // line does not become the begin of the next.
    TMain main;
    MainTiming& timing = main.timingSide();
    writeText("film.txt", "\xC4\xE3\xBA\xC3\nsecond\n\nlast");
    dialogs.answerFile(path("film.txt"));
    timing.ReadTxt->click();
    EXPECT_TRUE(timing.TxtList->isEnabled());
    EXPECT_EQ(timing.TiTle->text(), QStringLiteral("你好"));
    const std::pair<QPushButton*, int> presses[] = {
        {timing.CopyBegin, 5},
        {timing.CopyBegin, 9},  // pressed again: the later one counts
        {timing.CopyEnd, 12},   // and on to the next line
        {timing.CopyBegin, 14},
        {timing.CopyEnd, 15}};
    // Replays the presses in order. The second begin overwrites 5 with 9 because a begin press
    // does not move the selection; only an end press does.
    for (const auto& [button, frame] : presses) {
        main.media.CurrentFrame = frame;
        button->click();
    }
    // Two end presses have moved on from row 0 to row 2, the empty line, which can be selected
    // here like any other.
    EXPECT_EQ(timing.TxtList->currentRow(), 2);
    EXPECT_EQ(timing.BeginFrame->value(), 0);  // the next line's begin is not touched
    pick(timing.TxtList, 0);
    EXPECT_EQ(timing.BeginFrame->value(), 9);
    EXPECT_EQ(timing.EndFrame->value(), 12);
    // The change is written to the selected line, so it must survive picking another line and
    // coming back.
    timing.EndFrame->setValue(13);  // by hand
    pick(timing.TxtList, 1);
    pick(timing.TxtList, 0);
    EXPECT_EQ(timing.EndFrame->value(), 13);

    dialogs.answerFile(path("film.mfr"));
    timing.SaveFrameFile->click();
    EXPECT_EQ(timing.FrameFile_Name->text(), QStringLiteral("film.mfr"));
    auto table = std::make_unique<timing::MovieFrameTable>();
    ASSERT_EQ(timing::readMovieFrameFile(folder() / "film.mfr", *table),
              timing::FrameFileError::None);
    // The empty third line counts as a record of its own, with a text length of 0.
    EXPECT_EQ(table->count, 4);
    EXPECT_EQ(table->record(1).beginFrame, 9);
    EXPECT_EQ(table->record(1).endFrame, 13);
    EXPECT_EQ(table->record(2).beginFrame, 14);
    EXPECT_EQ(table->record(2).endFrame, 15);
    EXPECT_EQ(table->record(3).textLength, 0);

    // A new window, so its lists and frames can only come from the file.
    TMain other;
    dialogs.answerFile(path("film.mfr"));
    other.timingSide().ReadFrameFile->click();
    EXPECT_EQ(items(other.timingSide().TxtList),
              (QStringList{QStringLiteral("你好"), "second", QString(), "last"}));
    EXPECT_EQ(other.timingSide().EndFrame->value(), 13);
    EXPECT_TRUE(warnings().empty());
}

// ---------------------------------------------------------------------------
// The KSC dialog.

const char* const kScript =
    "karaoke := CreateKaraokeObject;\r\n"
    "karaoke.rows := 2;\r\n"
    "karaoke.clear;\r\n"
    "\r\n"
    "karaoke.songname := 'x';\r\n"
    "karaoke.add('00:01.000', '00:02.000', '\xC4\xE3\xBA\xC3', '400,600', RGB(255,0,0));\r\n"
    "karaoke.add('00:02.500', '00:03.000', 'a', '500');";

TEST_F(TimingPages, KscScriptsBecomeFrameFiles) {
    writeText("song.ksc", kScript);
    // The second argument is the length of a frame in units of 100 ns: 400,000 is 40 ms, or 25
    // frames a second.
    TKSCForm form(nullptr, 400'000.0);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("将小灰熊KSC字幕文件转换为Velluminar帧参数文件"));
    dialogs.answerFile(path("song.ksc"));
    form.ReadKSC->click();
    EXPECT_EQ(form.KSCList->count(), 6);  // the empty line removed
    dialogs.answerFile(path("song.fra"));
    form.SaveFRA->click();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].kind, BoxKind::Information);
    EXPECT_EQ(dialogs.boxes()[0].text, "已经成功创建字幕帧参数文件！");
    // The size is that of the whole table, not of the three slots used.
    EXPECT_EQ(std::filesystem::file_size(folder() / "song.fra"), 200'004u);
    const auto table = readFra(folder() / "song.fra");
    ASSERT_EQ(table->count, 3);
    // 1.000 s divided by 40 ms is frame 25. The first character lasts 400 ms and ends at 1.400 s,
    // frame 35; the second lasts 600 ms and ends at 2.000 s, frame 50.
    EXPECT_EQ(table->slot(1).startFrame, 25);
    EXPECT_EQ(table->slot(1).endFrame, 35);
    EXPECT_EQ(table->slot(2).endFrame, 50);
    EXPECT_EQ(table->slot(3).line, 2);
    EXPECT_EQ(table->slot(3).startFrame, 62);  // 62.5, to even
}

TEST_F(TimingPages, KscRefusalsWriteNothing) {
    // One form goes through all the refusals, so the list of warnings at the end also checks their
    // order.
    TKSCForm form(nullptr, 400'000.0);
    // Nothing read yet.
    form.SaveFRA->click();
    // A file that cannot be read.
    dialogs.answerFile(path("missing.ksc"));
    form.ReadKSC->click();
    // A script that fails a check: its message, then the general one.
    writeText("bad.ksc", "karaoke := CreateKaraokeObject;\nkaraoke.rows := 2;\nkaraoke.add('x');");
    dialogs.answerFile(path("bad.ksc"));
    form.ReadKSC->click();
    // A refused script is not left in the list.
    EXPECT_EQ(form.KSCList->count(), 0);
    // A lyric with a bracket.
    writeText("bracket.ksc",
              "karaoke := CreateKaraokeObject;\nkaraoke.clear;\n"
              "karaoke.add('00:01.000', '00:02.000', 'a[b]', '1,2,3,4');\n");
    dialogs.answerFile(path("bracket.ksc"));
    form.ReadKSC->click();
    form.SaveFRA->click();
    const std::string bracket = ksc::kBracketInLyric;
    // In order: saving with nothing read, the missing file, the two messages for the failed check,
    // and the bracket.
    EXPECT_EQ(warnings(), (std::vector<std::string>{ksc::kCannotConvert, ksc::kNotAKscFile,
                                                    ksc::kThirdLine, ksc::kNotAKscFile, bracket}));
    EXPECT_EQ(dialogs.fileDialogs().size(), 3u);  // the three open dialogs, no save dialog
}

TEST_F(TimingPages, TheKscItemShowsTheDialogModally) {
    TMain main;
    bool shown = false;
    // Queued before the dialog is opened, because KSCClick does not return while a modal dialog is
    // up. The timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TKSCForm*>(QApplication::activeModalWidget());
        shown = form != nullptr && form->parent() == &main;
        // Closes whatever modal window is up, even one of the wrong type, since otherwise the call
        // below would never return and the test would hang instead of failing.
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    main.timingSide().KSCClick();
    EXPECT_TRUE(shown);
}

// ---------------------------------------------------------------------------
// The AviSynth dialog.

TEST_F(TimingPages, AvsScriptsAreWrittenBesideTheVideo) {
    // Follows the script text as the options change, then compares the written file with what the
    // editor box shows.
    TAvsForm form(nullptr);
    form.OK->click();  // before a video: nothing written, nothing shown
    EXPECT_TRUE(dialogs.boxes().empty());

    writeText("clip.avi", "video");
    dialogs.answerFile(path("clip.avi"));
    form.Select->click();
    EXPECT_EQ(form.FileEdit->text(), QString::fromStdString(path("clip.avi")));
    const QString source = "DirectShowSource(\"" + QString::fromStdString(path("clip.avi")) + "\")";
    EXPECT_EQ(form.AvsEdit->toPlainText(), source + "\nConvertToRGB24");

    // This choice adds two lines to the script: the plugin is loaded before the colour conversion,
    // and its filter is called after it.
    form.AvsStyle->button(1)->click();
    const QString plugin = "LoadPlugin(\"" +
                           QString::fromStdString((folder() / "filters" / "Avelorn.so").string()) +
                           "\")";
    EXPECT_EQ(form.AvsEdit->toPlainText(), source + "\n" + plugin + "\nConvertToRGB24\nVelluminar");
    // Changing the video source rewrites the first line of the script.
    form.VideoStyle->button(3)->click();
    EXPECT_TRUE(form.AvsEdit->toPlainText().startsWith("AviSource("));

    form.OK->click();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "已经成功的生成同名的AVS脚本文件！");
    const auto bytes = bytesOf(folder() / "clip.AVS");
    // The box separates lines with a single LF and holds UTF-16, while the file has CRLF, one more
    // line end after the last line, and GBK bytes. The expected text is converted the same way.
    const std::string expected = platform::text::utf8ToGbk(
        form.AvsEdit->toPlainText().replace("\n", "\r\n").toStdString() + "\r\n");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

    // A video that is itself a script is not replaced.
    writeText("clip.avs", "script");
    dialogs.answerFile(path("clip.avs"));
    form.Select->click();
    form.OK->click();
    // Only the refusal is a warning; the earlier success was an information box and is not counted
    // here.
    EXPECT_EQ(warnings(), std::vector<std::string>{"视频文件本身就是AVS脚本文件，不能覆盖它！"});
    // The message alone would not prove that the script was spared, so its content is read back
    // too.
    const auto kept = bytesOf(folder() / "clip.avs");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "script");
}

}  // namespace
