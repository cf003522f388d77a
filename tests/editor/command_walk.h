#pragma once

// The editor driven through its transport commands on one clip.  After every
// command the grab copy (what the plug-ins and the snapshot get), the screen
// and the time panel must name the same frame, and it must be the frame an
// in-order decode of the whole file gives for the panel's number (what
// `ffmpeg -i clip -vf select=eq(n\,K)` shows); at the end position, the last
// frame.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/main_window.h"
#include "editor/media/main_media.h"
#include "editor/media/main_transport.h"
#include "editor/media/media_graph.h"
#include "media/clip_folder.h"
#include "platform/gdi/bmp_file.h"
#include "platform/media/video_widget.h"
#include "support/editor_fixture.h"
#include "tests/fixtures/clip_generator.h"

class CommandWalk : public EditorSandbox {
protected:
    // The clip and its frames decoded in order; set before walk().
    std::filesystem::path path_;
    std::vector<fixtures::ReferenceFrame> reference_;
    bool countFrames_ = false;  // the reference's times are guesses: frame K is the K-th

    void open(TMain& main) {
        dialogs.answerFile(path_.string());
        main.N3Click();
        ASSERT_TRUE(dialogs.boxes().empty()) << dialogs.boxes().front().text;
        ASSERT_GT(main.media.FrameTime, 0);
    }

    // The frame an in-order decode gives for counter K: the frame whose
    // display interval covers K frame times (give or take a quarter frame for
    // the rounding of the container's clock and of the frame time), or,
    // where the file's times restart, the K-th frame.
    const fixtures::ReferenceFrame& expectedFrame(const TMain& main, int counter) const {
        bool timed = !countFrames_;
        for (std::size_t i = 1; i < reference_.size(); ++i)
            if (reference_[i].time100ns <= reference_[i - 1].time100ns) timed = false;
        std::size_t index = 0;
        if (!timed) {
            index = static_cast<std::size_t>(std::max(counter, 0));
        } else {
            const std::int64_t at = counter * main.media.FrameTime + main.media.FrameTime / 4;
            while (index + 1 < reference_.size() &&
                   reference_[index + 1].time100ns - reference_[0].time100ns <= at)
                ++index;
        }
        return reference_[std::min(index, reference_.size() - 1)];
    }

    // A damaged frame's pixels depend on how the decoder hid the damage (its
    // threads, where decoding started): for such a frame the grab copy and
    // the screen need only agree.  By default, a frame whose number the
    // in-order decode could not read as one of this clip's.
    virtual bool concealed(const fixtures::ReferenceFrame& frame) const {
        return frame.concealed || frame.number < 0 ||
               frame.number >= static_cast<int>(reference_.size());
    }

    static int panelFrame(TMain& main) {
        main.transportSide().AATimer1Timer();
        const QString text = main.TimePanel->text();
        const qsizetype at = text.indexOf(QStringLiteral("当前帧："));
        return at < 0 ? -1 : text.mid(at + 4).trimmed().toInt();
    }
    static int grabbedFrame(TMain& main) {
        auto frame = main.mediaSide().SampleGrabber.copyFrame();
        return fixtures::readFrameNumber(frame.view());
    }
    static int screenFrame(TMain& main) {
        QImage shown = main.FilterGraph->videoWindow()->currentFrame();
        return fixtures::readFrameNumber({shown.constBits(), shown.width(), shown.height(),
                                          shown.bytesPerLine(), platform::gdi::PixelFormat::Bgr24});
    }

    // After a command: the panel's number K, the grab copy and the screen agree
    // on the frame the reference gives for K.  Returns K.
    int expectAgreement(TMain& main, const std::string& after) {
        const int counter = panelFrame(main);
        const fixtures::ReferenceFrame& expected = expectedFrame(main, counter);
        const int grabbed = grabbedFrame(main);
        EXPECT_EQ(screenFrame(main), grabbed) << after << ", panel " << counter;
        if (!concealed(expected)) {
            EXPECT_EQ(grabbed, expected.number) << after << ", panel " << counter;
        }
        return counter;
    }

    static void clickStrip(TMain& main, int frame) {
        const int x = frame - main.LineBar->value() + TimelineMap::kFrameOrigin;
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 10), QPointF(x, 10),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(main.LineImage, &release);
    }

    // Plays until the position has passed `frames` frame times.
    static void playPast(TMain& main, int frames) {
        main.BT_Play->click();
        ASSERT_TRUE(media_tests::processEventsUntil(
            [&] { return main.FilterGraph->position100ns() > frames * main.media.FrameTime; }));
    }

    // Open (frame 0), forward x5, to end and back x3, a timeline jump to
    // `jumpFrame` (just after a key frame) and back x6 across the group
    // before, every command again after the end, play and stop, steps and a
    // click while playing, playing into the end, snapshot.
    void walk(int jumpFrame) {
        TMain main;
        open(main);
        if (HasFatalFailure()) return;
        EXPECT_EQ(expectAgreement(main, "open"), 0);
        EXPECT_EQ(grabbedFrame(main), reference_[0].number);

        for (int i = 1; i <= 5; ++i) {
            main.BT_QJFrame->click();
            EXPECT_EQ(expectAgreement(main, "forward " + std::to_string(i)), i);
        }

        main.BT_End->click();
        EXPECT_EQ(panelFrame(main), main.media.FrameCount);
        EXPECT_EQ(grabbedFrame(main), reference_.back().number) << "to end";
        EXPECT_EQ(screenFrame(main), reference_.back().number) << "to end";
        for (int i = 1; i <= 3; ++i) {
            main.BT_HTFrame->click();
            expectAgreement(main, "back " + std::to_string(i) + " from the end");
        }

        // Into the middle, then back across the group before.
        clickStrip(main, jumpFrame);
        EXPECT_EQ(expectAgreement(main, "timeline click"), jumpFrame);
        for (int i = 1; i <= 6; ++i) {
            main.BT_HTFrame->click();
            EXPECT_EQ(expectAgreement(main, "back " + std::to_string(i) + " from the middle"),
                      jumpFrame - i);
        }

        // Played from before the jump's group to past it (through the damage
        // of a damaged clip): the stop agrees with where seeks put frames.
        clickStrip(main, std::max(0, jumpFrame - 16));
        playPast(main, jumpFrame + 2);
        main.BT_Stop->click();
        const int playedTo = expectAgreement(main, "stop after playing past the jump");
        EXPECT_GE(playedTo, jumpFrame + 2);
        EXPECT_LT(playedTo, jumpFrame + 40);

        // After the end has been reached every command still moves the picture.
        main.BT_End->click();
        main.BT_Start->click();
        EXPECT_EQ(expectAgreement(main, "to start after the end"), 0);
        main.BT_End->click();
        clickStrip(main, 10);
        EXPECT_EQ(expectAgreement(main, "timeline click after the end"), 10);
        main.BT_End->click();
        main.BT_HTFrame->click();
        main.BT_HTFrame->click();
        expectAgreement(main, "back twice after the end");
        main.BT_Start->click();
        main.BT_QJFrame->click();
        EXPECT_EQ(expectAgreement(main, "forward after the end"), 1);

        // Play and stop: the stop lands on a frame the picture and the grab
        // copy agree on.  A step or a click while playing starts from wherever
        // playback was, between two frames.
        // (Far from the end: an end heard late must not have moved it there.)
        const int farFromTheEnd = main.media.FrameCount / 2;
        playPast(main, 6);
        main.BT_Stop->click();
        const int stopped = expectAgreement(main, "stop after play");
        EXPECT_GT(stopped, 5);
        EXPECT_LT(stopped, farFromTheEnd);
        playPast(main, 9);
        main.BT_QJFrame->click();
        const int stepped = expectAgreement(main, "forward while playing");
        EXPECT_GT(stepped, 9);
        EXPECT_LT(stepped, farFromTheEnd);
        playPast(main, 12);
        main.BT_HTFrame->click();
        const int back = expectAgreement(main, "back while playing");
        EXPECT_GT(back, 10);
        EXPECT_LT(back, farFromTheEnd);
        playPast(main, 15);
        clickStrip(main, 3);
        EXPECT_EQ(expectAgreement(main, "timeline click while playing"), 3);

        // Played into the end of the stream: the picture stops on the last
        // frame, and every command still moves it.
        clickStrip(main, main.media.FrameCount - 6);
        main.BT_Play->click();
        ASSERT_TRUE(media_tests::processEventsUntil(
            [&] { return main.FilterGraph->player().state() != platform::media::State::Running; }));
        EXPECT_EQ(panelFrame(main), main.media.FrameCount) << "played to the end";
        EXPECT_EQ(grabbedFrame(main), reference_.back().number) << "played to the end";
        EXPECT_EQ(screenFrame(main), reference_.back().number) << "played to the end";
        main.BT_HTFrame->click();
        expectAgreement(main, "back after playing to the end");
        main.BT_Start->click();
        EXPECT_EQ(expectAgreement(main, "to start after playing to the end"), 0);
        main.BT_QJFrame->click();
        EXPECT_EQ(expectAgreement(main, "forward after playing to the end"), 1);

        // The snapshot is the frame on screen.
        dialogs.answerFile((folder() / "snap.bmp").string());
        main.N8Click();
        auto saved = platform::gdi::readBmp24(folder() / "snap.bmp");
        ASSERT_TRUE(saved);
        EXPECT_EQ(fixtures::readFrameNumber(saved->view()), screenFrame(main));
    }
};

// A test name from a file name.
inline std::string clipTestName(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}
