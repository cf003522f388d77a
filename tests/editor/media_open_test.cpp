/*
 * Opens real clips, sound files and damaged files through the window's own commands and checks the
 * state left behind. A test queues the answer for the file dialog, calls the command, and then
 * compares the media fields, the enabled controls, the dialogs and the picture. Frame numbers are
 * read out of the pixels, once from the grabbed copy and once from the video window, so a seek is
 * proved by its picture as well as by the reported position. A registry key and HostFrameMode
 * together form the host-frame exchange: a successful open ends it, a failed or cancelled one
 * leaves it alone.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <fstream>

#include "editor/cindralux_key.h"
#include "editor/main_window.h"
#include "editor/media/frame_arithmetic.h"
#include "editor/media/main_media.h"
#include "editor/media/main_transport.h"
#include "editor/media/media_graph.h"
#include "editor/menu_marks.h"
#include "editor/status_panel.h"
#include "editor/status_text.h"
#include "editor/video_box_widget.h"
#include "media/clip_folder.h"
#include "platform/gdi/bmp_file.h"
#include "platform/media/video_widget.h"
#include "platform/registry/registry.h"
#include "support/editor_fixture.h"

using media_tests::clipFolder;

namespace {

// Helpers that open a clip by name and read back which frame was grabbed.
class MediaOpen : public EditorSandbox {
protected:
    std::string clip(const std::string& name) { return (clipFolder() / name).string(); }
    // Reads the digits drawn into the last grabbed picture. With grabbing off that is still the
    // older picture, which the switch test relies on.
    int grabbedFrame(TMain& main) {
        auto frame = main.mediaSide().SampleGrabber.copyFrame();
        return fixtures::readFrameNumber(frame.view());
    }
    // The dialog answer is queued first because the command asks for it at once. The name is taken
    // from the clip folder, so files a test writes itself are opened by queuing their full path
    // instead.
    void openVideo(TMain& main, const std::string& name) {
        dialogs.answerFile(clip(name));
        main.N3Click();
    }
    void openAudio(TMain& main, const std::string& name) {
        dialogs.answerFile(clip(name));
        main.OpenAudioClick();
    }
    bool registryKeyExists() { return platform::registry::keyExists(cindralux::kKey); }
};

// The frame number the video window shows.
int shownFrame(TMain& main) {
    QImage shown = main.FilterGraph->videoWindow()->currentFrame();
    // No real frame has the number -1, so a missing picture fails the comparison instead of
    // passing as frame 0.
    if (shown.isNull()) return -1;
    return fixtures::readFrameNumber({shown.constBits(), shown.width(), shown.height(),
                                      shown.bytesPerLine(), platform::gdi::PixelFormat::Bgr24});
}

TEST_F(MediaOpen, OpensEachGeneratedClipOnFrameZero) {
    for (const auto& named : fixtures::standardClips()) {
        TMain main;
        // Start-up must have published the key, or its absence after the open would prove nothing.
        ASSERT_TRUE(registryKeyExists());
        dialogs.clear();
        openVideo(main, named.fileName);
        const auto& recipe = named.recipe;
        // One frame in units of 100 ns, rounded to nearest: a rate of 30000/1001 gives 333666.67
        // and so 333667, and 24000/1001 gives 417083.
        auto expectedFrameTime = static_cast<std::int64_t>(
            std::nearbyint(1e7 * recipe.rateDenominator / recipe.rateNumerator));
        // The text after the check is evaluated only on failure, when there is a box; calling
        // front() on an empty list would be undefined.
        EXPECT_TRUE(dialogs.boxes().empty())
            << named.fileName << ": " << dialogs.boxes().front().text;
        EXPECT_EQ(main.media.FrameTime, expectedFrameTime) << named.fileName;
        EXPECT_FALSE(main.media.AviHeaderTiming);
        EXPECT_EQ(main.media.VideoWidth, recipe.width);
        EXPECT_EQ(main.media.VideoHeight, recipe.height);
        EXPECT_EQ(main.media.Width720, recipe.width == 720 ? 1 : 0);
        // A program stream's length is estimated from its time stamps.
        EXPECT_NEAR(main.media.FrameCount, recipe.frames, recipe.firstTimestampFrames > 0 ? 1 : 0)
            << named.fileName;
        EXPECT_TRUE(main.ToolBar1->isEnabled());
        EXPECT_TRUE(main.BT_Play->isEnabled());
        EXPECT_TRUE(main.N8->isEnabled());
        EXPECT_TRUE(main.N2->isEnabled());
        EXPECT_TRUE(main.N4->isEnabled());
        EXPECT_TRUE(main.KSC->isEnabled());
        EXPECT_TRUE(main.ChangeSpeed->menuAction()->isEnabled());
        EXPECT_TRUE(main.AATimer1->isActive());
        EXPECT_TRUE(main.media.GrabFrames);
        EXPECT_TRUE(isSelected(main.N6));
        // A successful open ends the host-frame exchange: the flag drops and the key goes with it.
        EXPECT_FALSE(main.media.HostFrameMode);
        EXPECT_FALSE(registryKeyExists());
        EXPECT_EQ(main.VideoFile->text(), QString::fromStdString("视频文件：" + named.fileName));
        EXPECT_EQ(main.TimePanel->text(), QStringLiteral("当前时间: 0:00:00 当前帧：0 "));
        EXPECT_EQ(main.media.CurrentPosition, 0);
        EXPECT_EQ(grabbedFrame(main), 0) << named.fileName;
        EXPECT_EQ(shownFrame(main), 0) << named.fileName;
        EXPECT_FALSE(main.FilterGraph->videoWindow()->isHidden());
        EXPECT_FALSE(main.VideoWindow->hasBackgroundPicture());
        EXPECT_EQ(main.media.OpenedRate, 1.0);
        // Heights of 288 and 576 mean PAL and 240 means NTSC, and setting one flag has to clear
        // the other.
        if (recipe.height == 288 || recipe.height == 576) {
            EXPECT_TRUE(main.media.PalVideo && !main.media.NtscVideo);
        }
        if (recipe.height == 240) {
            EXPECT_TRUE(main.media.NtscVideo && !main.media.PalVideo);
        }
        // The status text shows two decimals at most, so 24000/1001 appears as 23.98 and 25
        // without decimals.
        std::string fps =
            recipe.rateNumerator == 25 ? "25" : (recipe.rateNumerator == 30000 ? "29.97" : "23.98");
        EXPECT_EQ(
            statusPanelText(main.media.VideoWidth, main.media.VideoHeight, main.media.DisplayFps),
            ("视频宽:" + std::to_string(recipe.width) +
             " | 视频高:" + std::to_string(recipe.height) + " | " + fps + "帧/秒"));
        if (recipe.width == 720) {
            EXPECT_EQ(main.VideoWindow->geometry(), QRect(88, 122, 480, 384));
        }
    }
}

TEST_F(MediaOpen, SeeksShowTheFrameAskedForAndPlayingMovesOn) {
    for (const char* name : {"pal25.avi", "ntsc2997.mp4", "film23976.mkv", "offset.mpg"}) {
        TMain main;
        openVideo(main, name);
        ASSERT_GT(main.media.FrameTime, 0) << name;
        // The order goes backwards as well as forwards, so a seek cannot pass by merely decoding
        // on from where the last one stopped.
        for (int frame : {7, 3, 12, 0}) {
            main.FilterGraph->seek(frame * main.media.FrameTime);
            EXPECT_EQ(grabbedFrame(main), frame) << name;
            EXPECT_EQ(shownFrame(main), frame) << name;
            EXPECT_EQ(main.FilterGraph->position100ns(), frame * main.media.FrameTime);
        }
        main.FilterGraph->run();
        // Waits for a position and not for a fixed time, and keeps the event loop running
        // meanwhile.
        ASSERT_TRUE(media_tests::processEventsUntil(
            [&] { return main.FilterGraph->position100ns() > 5 * main.media.FrameTime; }));
        // Pausing first keeps the position and the grabbed picture from moving on between the
        // reads that are compared below.
        main.FilterGraph->pause();
        std::int64_t held = main.FilterGraph->position100ns();
        EXPECT_GT(grabbedFrame(main), 0) << name;
        // The position is rounded to a frame while the picture may already be the next one, so one
        // frame ahead is allowed. Held at 5.35 frames, frameAt gives 5 and a grabbed 6 still
        // passes.
        EXPECT_LE(grabbedFrame(main), frame_arithmetic::frameAt(held, main.media.FrameTime) + 1);
        EXPECT_EQ(main.FilterGraph->player().state(), platform::media::State::Paused);
    }
}

TEST_F(MediaOpen, TheVideoBoxOnScreenShowsTheFrame) {
    TMain main;
    main.show();
    openVideo(main, "pal25.avi");
    // Takes the box as it is painted, not the player's picture, so a frame that arrives but is not
    // drawn goes unnoticed by the other helpers yet fails here. The conversion gives the blue,
    // green, red byte order that the reader is told to expect.
    auto onScreen = [&] {
        QCoreApplication::processEvents();
        QImage shown = main.VideoWindow->grab().toImage().convertToFormat(QImage::Format_BGR888);
        return fixtures::readFrameNumber({shown.constBits(), shown.width(), shown.height(),
                                          shown.bytesPerLine(), platform::gdi::PixelFormat::Bgr24});
    };
    EXPECT_EQ(main.VideoWindow->size(), QSize(352, 288));
    EXPECT_EQ(onScreen(), 0);
    main.FilterGraph->seek(17 * main.media.FrameTime);
    // Painting follows the seek through the event loop, so the picture is polled for, with ten
    // seconds as the limit.
    EXPECT_TRUE(media_tests::processEventsUntil([&] { return onScreen() == 17; },
                                                std::chrono::seconds(10)));
}

TEST_F(MediaOpen, EveryOpenStartsAtNormalSpeed) {
    TMain main;
    openVideo(main, "pal25.avi");
    // Each later open must undo this, both in the recorded OpenedRate and in the player itself;
    // checking one alone would miss a field that disagrees with the real speed.
    main.FilterGraph->setRate(0.5);  // as the slow-rate command leaves it
    openVideo(main, "ntsc2997.mp4");
    EXPECT_EQ(main.media.OpenedRate, 1.0);
    EXPECT_EQ(main.FilterGraph->player().rate(), 1.0);
    main.FilterGraph->setRate(0.5);
    openAudio(main, "sound.wav");
    EXPECT_EQ(main.media.OpenedRate, 1.0);
    EXPECT_EQ(main.FilterGraph->player().rate(), 1.0);
}

TEST_F(MediaOpen, UnopenableFilesGetTheOpenFailureMessage) {
    // The script names a clip that does exist, so the refusal is about the script file and not
    // about what it points to.
    auto script = [&](const char* name) {
        std::ofstream(folder() / name) << "AVISource(\"" << clip("pal25.avi") << "\")\n";
        return (folder() / name).string();
    };
    auto garbage = folder() / "noise.mpg";
    // 4000 equal bytes: the file exists and can be read, so there is no beep, but it holds no
    // video.
    std::ofstream(garbage, std::ios::binary) << std::string(4000, '\x47');
    struct {
        std::string path;
        int beeps;  // the header read beeps when the file cannot be opened
    } cases[] = {
        {script("titles.avs"), 0},
        {script("job.vdr"), 0},
        {(folder() / "missing.avi").string(), 1},
        {garbage.string(), 0},
    };
    for (const auto& c : cases) {
        TMain main;
        // A good clip comes first, so the failure has something to clear away. That open also
        // ended the host-frame exchange, which is why it is set up again below.
        openVideo(main, "pal25.avi");
        // The host-frame exchange is as it was before the failed open.
        cindralux::publish(folder());
        main.media.HostFrameMode = true;
        dialogs.clear();
        // Compared as a difference, since the counter runs on over the loop's cases.
        int beepsBefore = dialogs.beeps();
        dialogs.answerFile(c.path);
        main.N3Click();
        ASSERT_EQ(dialogs.boxes().size(), 1u) << c.path;
        EXPECT_EQ(dialogs.boxes()[0].kind, platform::ui::BoxKind::Warning);
        EXPECT_EQ(dialogs.boxes()[0].text, "打开该视频文件出错") << c.path;
        EXPECT_EQ(dialogs.beeps() - beepsBefore, c.beeps) << c.path;
        // The earlier clip is not kept: frame time and count go to 0 and the controls are disabled
        // as with no medium.
        EXPECT_EQ(main.media.FrameTime, 0);
        EXPECT_EQ(main.media.FrameCount, 0);
        EXPECT_FALSE(main.FilterGraph->isOpen());
        EXPECT_FALSE(main.FilterGraph->canSeek());
        EXPECT_FALSE(main.ToolBar1->isEnabled());
        EXPECT_FALSE(main.N8->isEnabled());
        EXPECT_FALSE(main.KSC->isEnabled());
        EXPECT_FALSE(main.ChangeSpeed->menuAction()->isEnabled());
        EXPECT_TRUE(main.VideoWindow->hasBackgroundPicture());
        EXPECT_TRUE(main.media.HostFrameMode);
        EXPECT_TRUE(registryKeyExists());
    }
}

TEST_F(MediaOpen, PalAndNtscFollowTheFrameHeight) {
    auto wide = folder() / "wide.avi";
    // 360 rows is neither a PAL nor an NTSC height, and five frames are enough to open.
    fixtures::ClipRecipe recipe;
    recipe.encoder = "mpeg4";
    recipe.width = 640;
    recipe.height = 360;
    recipe.frames = 5;
    ASSERT_TRUE(fixtures::writeClip(wide, recipe));
    struct {
        const char* first;
        bool pal;
        bool ntsc;
    } cases[] = {{"pal25.avi", true, false}, {"ntsc2997.mp4", false, true}};
    for (const auto& c : cases) {
        TMain main;
        openVideo(main, c.first);
        EXPECT_EQ(main.media.PalVideo, c.pal);
        EXPECT_EQ(main.media.NtscVideo, c.ntsc);
        // A height that is neither leaves the flags as the last file left them.
        dialogs.answerFile(wide.string());
        main.N3Click();
        EXPECT_EQ(main.media.VideoHeight, 360);
        EXPECT_EQ(main.media.PalVideo, c.pal) << c.first;
        EXPECT_EQ(main.media.NtscVideo, c.ntsc) << c.first;
        // 640 wide fills the area exactly; the 24 spare rows are split, so the top is 122 + 12 =
        // 134.
        EXPECT_EQ(main.VideoWindow->geometry(), QRect(8, 134, 640, 360));
    }
}

TEST_F(MediaOpen, CommandsAfterClosingDoNothing) {
    TMain main;
    main.close();
    // Closing drops the graph pointer, so each command called below has to cope with a null graph.
    EXPECT_EQ(main.FilterGraph, nullptr);
    dialogs.answerFile(clip("pal25.avi"));
    main.N3Click();
    main.OpenAudioClick();
    main.N8Click();
    main.N6Click();
    // Choosing a dubbing rate must not set a frame time either.
    main.N241Click();
    EXPECT_EQ(main.media.FrameTime, 0);
}

TEST_F(MediaOpen, CancellingAnOpenDialogChangesNothing) {
    TMain main;
    // A value that differs from the start state, so a command that reset it before asking for a
    // file would be caught.
    main.media.AudioMode = true;  // as an earlier audio open left it
    main.N3Click();               // no answer: cancel
    main.OpenAudioClick();
    EXPECT_TRUE(main.media.AudioMode);
    EXPECT_TRUE(main.media.HostFrameMode);
    EXPECT_TRUE(registryKeyExists());
    EXPECT_EQ(main.media.FrameTime, 0);
    EXPECT_FALSE(main.ToolBar1->isEnabled());
    // Both dialogs were really shown, so nothing changed because of the cancel and not because the
    // commands returned early.
    ASSERT_EQ(dialogs.fileDialogs().size(), 2u);
    EXPECT_EQ(dialogs.fileDialogs()[0].title, "选择视频文件");
    EXPECT_EQ(dialogs.fileDialogs()[1].title, "选择音频文件");
    EXPECT_EQ(dialogs.fileDialogs()[1].filter, "音频文件(*.wav;*.mp3)|*.wav;*.mp3");
}

TEST_F(MediaOpen, AFailedOpenLeavesNoMedium) {
    TMain main;
    // The start state is recorded before anything is opened and serves as the measure for the
    // state after the failure.
    const QString startPanel = main.TimePanel->text();
    const std::string startStatus =
        statusPanelText(main.media.VideoWidth, main.media.VideoHeight, main.media.DisplayFps);
    const QRect startBox = main.VideoWindow->geometry();
    openVideo(main, "pal25.avi");
    ASSERT_EQ(main.media.FrameTime, 400000);
    main.BT_QJFrame->click();
    // The timer's handler is called directly, so the panel is refreshed without waiting for the
    // timer.
    main.transportSide().AATimer1Timer();
    // The panel has to differ from the start here, or the comparison after the failed open would
    // pass without any reset.
    ASSERT_NE(main.TimePanel->text(), startPanel);
    dialogs.clear();
    openVideo(main, "noise.avi");  // random bytes
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].kind, platform::ui::BoxKind::Warning);
    EXPECT_EQ(dialogs.boxes()[0].text, "打开该视频文件出错");
    EXPECT_EQ(main.media.FrameTime, 0);
    EXPECT_EQ(main.media.MediaDuration, 0);
    EXPECT_FALSE(main.ToolBar1->isEnabled());
    EXPECT_FALSE(main.N8->isEnabled());
    EXPECT_FALSE(main.AATimer1->isActive());
    EXPECT_FALSE(main.mediaSide().graph.isOpen());
    // The whole window is as with no medium, as at start.
    EXPECT_EQ(main.TimePanel->text(), startPanel);
    EXPECT_EQ(statusPanelText(main.media.VideoWidth, main.media.VideoHeight, main.media.DisplayFps),
              startStatus);
    // The picture below the video is cleared as well, and its scroll bar is disabled.
    EXPECT_TRUE(main.LineImage->pixmap().isNull());
    EXPECT_FALSE(main.LineBar->isEnabled());
    EXPECT_EQ(main.VideoWindow->geometry(), startBox);
    EXPECT_EQ(main.media.CurrentFrame, 0);

    // A sound file through the video command has no picture: the same failure,
    // and the host-frame exchange stays as it was.
    TMain fresh;
    // A new window still has the host-frame exchange from start-up, so this failure can show that
    // it is left untouched.
    dialogs.clear();
    openVideo(fresh, "sound.wav");
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "打开该视频文件出错");
    EXPECT_TRUE(fresh.media.HostFrameMode);
    EXPECT_TRUE(registryKeyExists());
}

TEST_F(MediaOpen, AudioOpensAtEachDubbingRate) {
    struct {
        // A pointer to the command that selects the dubbing rate, so one loop can run all three
        // menu items.
        void (TMain::*select)();
        std::int64_t frameTime;
        bool pal;
        bool ntsc;
        // The periods match six frame times rounded up to whole milliseconds: 6 * 33.3667 is 200.2
        // and gives 201, 6 * 40 is 240 exactly, and 6 * 41.6667 is just over 250 and gives 251.
        int periodMs;
        double displayFps;
    } cases[] = {
        {&TMain::N29971Click, 333667, false, true, 201, 29.97},
        {&TMain::N251Click, 400000, true, false, 240, 25},
        {&TMain::N241Click, 416667, false, false, 251, 24},
    };
    for (const char* sound : {"sound.wav", "sound.mp3"}) {
        ASSERT_TRUE(std::filesystem::exists(clipFolder() / sound)) << sound;
        for (const auto& c : cases) {
            TMain main;
            (main.*c.select)();
            // The three marks exclude each other, so each is compared with the chosen rate and two
            // must be off.
            EXPECT_EQ(isSelected(main.N29971), c.frameTime == 333667);
            EXPECT_EQ(isSelected(main.N251), c.frameTime == 400000);
            EXPECT_EQ(isSelected(main.N241), c.frameTime == 416667);
            dialogs.clear();
            openAudio(main, sound);
            // A sound file that opens shows exactly one box, and it is information, not a warning.
            ASSERT_EQ(dialogs.boxes().size(), 1u);
            EXPECT_EQ(dialogs.boxes()[0].kind, platform::ui::BoxKind::Information);
            EXPECT_EQ(main.media.FrameTime, c.frameTime);
            EXPECT_EQ(main.media.PalVideo, c.pal);
            EXPECT_EQ(main.media.NtscVideo, c.ntsc);
            EXPECT_EQ(main.AATimer2->interval(), c.periodMs);
            EXPECT_DOUBLE_EQ(main.media.DisplayFps, c.displayFps);
            EXPECT_TRUE(main.media.AudioMode);
            // Sound has no picture size, so the full video area stands in for it and the box keeps
            // its geometry.
            EXPECT_EQ(main.media.VideoWidth, 640);
            EXPECT_EQ(main.media.VideoHeight, 384);
            EXPECT_EQ(main.VideoWindow->geometry(), QRect(8, 122, 640, 384));
            EXPECT_EQ(main.media.OpenedRate, 1.0);
            // The count comes from the length and the chosen rate: 2 s at 400000 units is 50
            // frames, at 333667 about 60.
            EXPECT_EQ(main.media.FrameCount,
                      frame_arithmetic::frameAt(main.media.MediaDuration, c.frameTime));
            EXPECT_NEAR(main.media.MediaDuration / 1e7, 2.0, 0.1);
            EXPECT_FALSE(main.media.GrabFrames);
            EXPECT_FALSE(isSelected(main.N6));
            // Snapshots and the title file commands stay off for sound, while KSC and the tool bar
            // are usable.
            EXPECT_FALSE(main.N8->isEnabled());
            EXPECT_FALSE(main.N2->isEnabled());
            EXPECT_FALSE(main.N4->isEnabled());
            EXPECT_TRUE(main.KSC->isEnabled());
            EXPECT_TRUE(main.ToolBar1->isEnabled());
            EXPECT_EQ(main.VideoFile->text(),
                      QString::fromStdString(std::string("音频文件：") + sound));
            EXPECT_FALSE(main.media.HostFrameMode);
            EXPECT_FALSE(registryKeyExists());
            // Frame grabbing stays off for sound.
            main.N6Click();
            EXPECT_FALSE(main.media.GrabFrames);
        }
    }
}

TEST_F(MediaOpen, AnUndecodableAudioFileIsRefused) {
    auto garbage = folder() / "noise.mp3";
    std::ofstream(garbage, std::ios::binary) << std::string(3000, '\x01');
    // A clip without a sound track has nothing to time either.
    for (const std::string& path : {garbage.string(), clip("film23976.mkv")}) {
        TMain main;
        dialogs.clear();
        dialogs.answerFile(path);
        main.OpenAudioClick();
        // Two boxes and not one: a good sound file also shows a box, and here the failure message
        // follows it at index 1.
        ASSERT_EQ(dialogs.boxes().size(), 2u) << path;
        EXPECT_EQ(dialogs.boxes()[1].text, "打开该视频文件出错");
        EXPECT_EQ(main.media.FrameTime, 0);
        EXPECT_EQ(main.media.MediaDuration, 0);
        EXPECT_FALSE(main.ToolBar1->isEnabled());
        EXPECT_FALSE(main.FilterGraph->isOpen());
    }
}

TEST_F(MediaOpen, GrabSwitchAndSnapshot) {
    TMain main;
    // Before any sample: nothing written, nothing said.
    dialogs.answerFile((folder() / "early.bmp").string());
    // There is no picture to save yet, so the queued file name must not produce even an empty
    // file.
    main.N8Click();
    EXPECT_FALSE(std::filesystem::exists(folder() / "early.bmp"));
    EXPECT_TRUE(dialogs.boxes().empty());

    openVideo(main, "pal25.avi");
    main.N6Click();
    EXPECT_FALSE(main.media.GrabFrames);
    EXPECT_FALSE(isSelected(main.N6));
    main.mediaSide().graph.seek(5 * 400000);
    // The 0 is the picture grabbed when the clip opened. The seek did move the graph, but the
    // grabbed copy was not replaced.
    EXPECT_EQ(grabbedFrame(main), 0);  // not grabbed while off
    main.N6Click();
    EXPECT_TRUE(main.media.GrabFrames);
    main.mediaSide().graph.seek(7 * 400000);
    EXPECT_EQ(grabbedFrame(main), 7);

    // The name is given without an extension, and the picture is expected under snap.bmp.
    dialogs.answerFile((folder() / "snap").string());
    main.N8Click();
    ASSERT_EQ(dialogs.fileDialogs().back().title, "保存图像");
    auto saved = platform::gdi::readBmp24(folder() / "snap.bmp");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width(), 352);
    // The saved file must hold frame 7, the one grabbed after the switch was turned on again, and
    // not the old frame 0.
    EXPECT_EQ(fixtures::readFrameNumber(saved->view()), 7);

    dialogs.clear();
    // The folder does not exist, so writing fails, and the user must get a warning.
    dialogs.answerFile((folder() / "missing-folder" / "snap.bmp").string());
    main.N8Click();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].kind, platform::ui::BoxKind::Warning);
}

// Closing while frames stream: the timers stop, the grab bitmaps are freed
// and the key is deleted.  That no sample callback runs on a freed bitmap on
// the way is what the sanitizer stages of CI see in this test.
TEST_F(MediaOpen, ClosingWhilePlayingReleasesEverything) {
    // Held by pointer so that the state can be read after close() but before the window is
    // destroyed.
    auto main = std::make_unique<TMain>();
    openVideo(*main, "longgop.mp4");
    // A weak pointer, because a shared one would itself keep the bitmap alive and the check below
    // could not succeed.
    std::weak_ptr<platform::gdi::SharedBitmap> grab = main->mediaSide().liveGrab;
    main->mediaSide().graph.run();
    // Closing must happen while samples are flowing, so the test waits until playback has passed
    // two frames.
    ASSERT_TRUE(media_tests::processEventsUntil(
        [&] { return main->FilterGraph->position100ns() > 2 * main->media.FrameTime; }));
    main->close();
    EXPECT_FALSE(main->AATimer1->isActive());
    EXPECT_EQ(main->FilterGraph, nullptr);
    // The window object still exists here, so the bitmap was given up by close() and not by the
    // destructor.
    EXPECT_TRUE(grab.expired());
    EXPECT_FALSE(registryKeyExists());
    main.reset();
}

}  // namespace
