// The transport and the timeline in the main window, on generated clips; the
// frame shown is read back from the grabbed pixels.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "editor/main_window.h"
#include "editor/media/main_media.h"
#include "editor/media/main_transport.h"
#include "editor/menu_marks.h"
#include "media/clip_folder.h"
#include "platform/ui/message_hook.h"
#include "support/editor_fixture.h"

using media_tests::clipFolder;
using media_tests::processEventsUntil;

namespace {

class Stepping : public EditorSandbox {
protected:
    // The dialog's answer must be set before the click that asks for it. A failed assertion leaves
    // only this helper and the calling test runs on, so a zero FrameTime would still reach the
    // arithmetic below.
    void open(TMain& main, const std::filesystem::path& path) {
        dialogs.answerFile(path.string());
        main.N3Click();
        ASSERT_GT(main.media.FrameTime, 0) << path;
    }
    static int shownFrame(TMain& main) {
        auto frame = main.mediaSide().SampleGrabber.copyFrame();
        return fixtures::readFrameNumber(frame.view());
    }
    static std::int64_t position(TMain& main) { return main.FilterGraph->player().position100ns(); }
    // Hands the key release straight to the message hook, so the result does not depend on which
    // control has the focus.
    static void releaseSpace() {
        using namespace platform::ui;
        runMessageHook({Message::Kind::KeyUp, kVirtualKeySpace, kKeyReleaseBit, false});
    }
    // Takes x in pixels of the visible strip, not a frame number. Only the release is sent,
    // without a press before it.
    static void clickStrip(TMain& main, int x) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 10), QPointF(x, 10),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(main.LineImage, &release);
    }
    static QRgb stripPixel(TMain& main, int x, int y) {
        return main.LineImage->pixmap().toImage().pixel(x, y);
    }
    // Scans a single row for the cursor's exact green, the colour the timeline test below expects
    // at the cursor's x.
    static bool stripHasCursor(TMain& main) {
        for (int x = 0; x < TimelineMap::kStripWidth; ++x)
            if (stripPixel(main, x, 10) == qRgb(0, 128, 0)) return true;
        return false;
    }
};

TEST_F(Stepping, ButtonsStepFrameByFrameInBothDirections) {
    // 120 frames in groups of 100 with B-frames: the backward steps below
    // cross the group boundary at frame 100.
    const auto clip = fixtures::standardClips()[3];
    TMain main;
    open(main, clipFolder() / clip.fileName);
    for (int i = 1; i <= 5; ++i) {
        main.BT_QJFrame->click();
        EXPECT_EQ(shownFrame(main), i);
        EXPECT_EQ(position(main), i * main.media.FrameTime);
    }
    // Starting at 102, the five steps must show 101, 100, 99, 98 and 97, so the last three need
    // pictures from the group before.
    main.FilterGraph->seek(102 * main.media.FrameTime);
    for (int frame = 101; frame >= 97; --frame) {
        main.BT_HTFrame->click();
        EXPECT_EQ(shownFrame(main), frame);
    }
    main.BT_End->click();
    // The end position is the clip's full duration, not the start of its last frame, yet the
    // picture there is still the last frame, number frames - 1.
    EXPECT_EQ(position(main), main.media.MediaDuration);
    EXPECT_EQ(shownFrame(main), clip.recipe.frames - 1);
    EXPECT_FALSE(main.BT_Play->isEnabled());
    main.BT_QJFrame->click();  // already at the end
    EXPECT_EQ(position(main), main.media.MediaDuration);
    main.BT_Start->click();
    EXPECT_EQ(shownFrame(main), 0);
    EXPECT_TRUE(main.BT_Play->isEnabled());
    main.BT_HTFrame->click();  // already at the start
    EXPECT_EQ(position(main), 0);
    EXPECT_EQ(shownFrame(main), 0);
}

TEST_F(Stepping, AStepInStepModePlaysASnippetAndReturnsToTheNewFrame) {
    TMain main;
    open(main, clipFolder() / "pal25.avi");
    main.media.StepMode = true;
    main.BT_QJFrame->click();
    // Checked before events are processed, while the snippet is still armed. The wait below then
    // lets the timer run and end it.
    EXPECT_TRUE(main.media.StepArmed);
    EXPECT_TRUE(main.FTimer->isActive());
    ASSERT_TRUE(processEventsUntil([&] { return !main.media.StepArmed; }));
    EXPECT_FALSE(main.FTimer->isActive());
    EXPECT_EQ(main.FilterGraph->player().state(), platform::media::State::Paused);
    // The snippet plays on from the new frame, so the position has to come back to exactly one
    // frame time, not stay where playing stopped.
    EXPECT_EQ(position(main), main.media.FrameTime);
    EXPECT_EQ(shownFrame(main), 1);
}

TEST_F(Stepping, SpacePlaysAndStopsInStepModeOnAFrameBoundary) {
    TMain main;
    open(main, clipFolder() / "pal25.avi");
    releaseSpace();  // not in step mode: nothing happens
    EXPECT_EQ(main.FilterGraph->player().state(), platform::media::State::Paused);

    main.media.StepMode = true;
    // With this option selected, the space release that starts playing also brings up the karaoke
    // page, checked below.
    setSelected(main.OK, true);
    releaseSpace();
    EXPECT_TRUE(main.media.StepPlaying);
    EXPECT_EQ(main.CtrlPage->currentWidget(), main.KarokPage);
    // Lets playback pass the third frame, so that the stop comes from a running picture and not
    // from the starting position.
    ASSERT_TRUE(processEventsUntil([&] { return position(main) > 3 * main.media.FrameTime; }));
    releaseSpace();
    EXPECT_FALSE(main.media.StepPlaying);
    EXPECT_EQ(main.FilterGraph->player().state(), platform::media::State::Paused);
    // Playback can be stopped between two frames. A remainder of zero shows that the position was
    // moved to a frame start, and the next check ties the picture to the counter.
    EXPECT_EQ(position(main) % main.media.FrameTime, 0);
    EXPECT_EQ(shownFrame(main), main.media.CurrentFrame);
}

TEST_F(Stepping, TimelineOfATenSecondPalClip) {
    const auto path = folder() / "ten.avi";
    // 250 frames at 25 per second make the ten seconds; the frame rate is left at the recipe's
    // default.
    fixtures::ClipRecipe recipe;
    recipe.encoder = "mpeg4";
    recipe.width = 160;
    recipe.height = 120;
    recipe.frames = 250;
    ASSERT_TRUE(fixtures::writeClip(path, recipe));
    TMain main;
    open(main, path);
    MainTransport& side = main.transportSide();
    // The map is 882 pixels wider than the frame count: 250 + 882 = 1132. The scroll bar's maximum
    // is one less.
    EXPECT_EQ(side.timeline.width(), 1132);
    EXPECT_EQ(main.LineBar->maximum(), 1131);
    EXPECT_EQ(main.LineBar->pageStep(), 25);
    EXPECT_TRUE(main.LineBar->isEnabled());
    // Frame 0 sits at x = 21 and each frame takes one pixel, so the end marker is at 21 + 250 =
    // 271.
    EXPECT_EQ(stripPixel(main, 271, 20), qRgb(255, 0, 0));  // end marker

    // Calling the timer's handler directly updates the cursor and the panel without waiting for a
    // tick.
    side.AATimer1Timer();
    EXPECT_EQ(stripPixel(main, 21, 10), qRgb(0, 128, 0));  // cursor at frame 0
    EXPECT_EQ(main.TimePanel->text(), QStringLiteral("当前时间: 0:00:00  当前帧：0 "));

    const struct {
        int x;
        int frame;
    } clicks[] = {{5, 0}, {121, 100}, {800, 250}};
    for (const auto& c : clicks) {
        clickStrip(main, c.x);
        EXPECT_EQ(position(main), c.frame * main.media.FrameTime) << c.x;
        EXPECT_EQ(main.FilterGraph->player().state(), platform::media::State::Paused);
    }
    side.AATimer1Timer();
    EXPECT_EQ(main.media.CurrentFrame, 250);
    EXPECT_EQ(stripPixel(main, 271, 10), qRgb(0, 128, 0));

    // Scrolling past the last full strip is held there; frame 250 is then
    // left of the strip, so no cursor shows.
    main.LineBar->setValue(1131);
    EXPECT_EQ(main.LineBar->value(), 1132 - 810);
    side.AATimer1Timer();
    // At scroll 322 the cursor would be at 271 - 322 = -51, outside the strip. Scrolling back to 0
    // puts it at 271 again.
    EXPECT_FALSE(stripHasCursor(main));
    main.LineBar->setValue(0);
    side.AATimer1Timer();
    EXPECT_TRUE(stripHasCursor(main));
}

}  // namespace
