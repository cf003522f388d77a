// The editor on files shaped like those of common encoders, and on damaged
// ones, driven through its commands.  After every command the grab copy (what
// the plug-ins and the snapshot get), the screen and the time panel must name
// the same frame, and it must be the frame an in-order decode of the whole
// file gives for the panel's number (what `ffmpeg -i clip -vf select=eq(n\,K)`
// shows); at the end position, the last frame.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <cmath>

#include "editor/main_window.h"
#include "editor/media/main_media.h"
#include "editor/media/main_transport.h"
#include "editor/media/media_graph.h"
#include "editor/status_text.h"
#include "media/clip_folder.h"
#include "platform/gdi/bmp_file.h"
#include "platform/media/video_widget.h"
#include "support/editor_fixture.h"

using media_tests::clipFolder;
using media_tests::processEventsUntil;

namespace {

struct Shape {
    const char* fileName;
    int jumpFrame;  // just after a key frame in the middle: stepping back crosses a group
};

// Jumps are counters in frame times.
const Shape kShapes[] = {
    {"divx_packed.avi", 26}, {"dvd_open_gop.mpg", 26}, {"joined_pieces.mpg", 42},
    {"wmv8.wmv", 32},        {"vp9.mkv", 27},          {"h264_bframes.mkv", 26},
    {"vfr_phone.mp4", 20},   {"cut_short.avi", 14},    {"damaged.avi", 38},
};

class RealWorldFiles : public EditorSandbox, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        EditorSandbox::SetUp();
        path_ = clipFolder() / GetParam().fileName;
        reference_ = fixtures::referenceFrames(path_);
        ASSERT_GT(reference_.size(), 10u) << path_;
    }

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
    int expectedFrame(const TMain& main, int counter) const {
        bool timed = true;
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
        return reference_[std::min(index, reference_.size() - 1)].number;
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
        const int expected = expectedFrame(main, counter);
        const int grabbed = grabbedFrame(main);
        EXPECT_EQ(screenFrame(main), grabbed) << after << ", panel " << counter;
        // A damaged frame's pixels depend on how the decoder hid the damage
        // (its threads, where decoding started): when the in-order decode
        // could not read a number of this clip from it, the grab copy and the
        // screen need only agree.
        const bool damaged = expected < 0 || expected >= static_cast<int>(reference_.size());
        if (!damaged) {
            EXPECT_EQ(grabbed, expected) << after << ", panel " << counter;
        }
        return counter;
    }

    static void clickStrip(TMain& main, int frame) {
        const int x = frame - main.LineBar->value() + TimelineMap::kFrameOrigin;
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 10), QPointF(x, 10),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(main.LineImage, &release);
    }

    std::filesystem::path path_;
    std::vector<fixtures::ReferenceFrame> reference_;
};

TEST_P(RealWorldFiles, EveryCommandShowsTheFrameThePanelNames) {
    TMain main;
    open(main);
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
    clickStrip(main, GetParam().jumpFrame);
    EXPECT_EQ(expectAgreement(main, "timeline click"), GetParam().jumpFrame);
    for (int i = 1; i <= 6; ++i) {
        main.BT_HTFrame->click();
        EXPECT_EQ(expectAgreement(main, "back " + std::to_string(i) + " from the middle"),
                  GetParam().jumpFrame - i);
    }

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
    // copy agree on.
    main.BT_Play->click();
    ASSERT_TRUE(processEventsUntil(
        [&] { return main.FilterGraph->position100ns() > 6 * main.media.FrameTime; }));
    main.BT_Stop->click();
    EXPECT_GT(expectAgreement(main, "stop after play"), 5);

    // The snapshot is the frame on screen.
    dialogs.answerFile((folder() / "snap.bmp").string());
    main.N8Click();
    auto saved = platform::gdi::readBmp24(folder() / "snap.bmp");
    ASSERT_TRUE(saved);
    EXPECT_EQ(fixtures::readFrameNumber(saved->view()), screenFrame(main));
}

std::string shapeName(const ::testing::TestParamInfo<Shape>& info) {
    std::string name = info.param.fileName;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, RealWorldFiles, ::testing::ValuesIn(kShapes), shapeName);

}  // namespace
