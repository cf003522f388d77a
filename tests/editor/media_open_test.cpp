#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <fstream>

#include "editor/cindralux_key.h"
#include "editor/main_window.h"
#include "editor/media/main_media.h"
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

class MediaOpen : public EditorSandbox {
protected:
    std::string clip(const std::string& name) { return (clipFolder() / name).string(); }
    int grabbedFrame(TMain& main) {
        auto frame = main.mediaSide().grabber.copyFrame();
        return fixtures::readFrameNumber(frame.view());
    }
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

TEST_F(MediaOpen, OpensEachGeneratedClipOnFrameZero) {
    for (const auto& named : fixtures::standardClips()) {
        TMain main;
        ASSERT_TRUE(registryKeyExists());
        dialogs.clear();
        openVideo(main, named.fileName);
        const auto& spec = named.spec;
        auto expectedFrameTime = static_cast<std::int64_t>(
            std::nearbyint(1e7 * spec.rateDenominator / spec.rateNumerator));
        EXPECT_TRUE(dialogs.boxes().empty())
            << named.fileName << ": " << dialogs.boxes().front().text;
        EXPECT_EQ(main.media.FrameTime, expectedFrameTime) << named.fileName;
        EXPECT_FALSE(main.media.AviHeaderTiming);
        EXPECT_EQ(main.media.VideoWidth, spec.width);
        EXPECT_EQ(main.media.VideoHeight, spec.height);
        EXPECT_EQ(main.media.Width720, spec.width == 720 ? 1 : 0);
        // A program stream's length is estimated from its time stamps.
        EXPECT_NEAR(main.media.FrameCount, spec.frames, spec.firstTimestampFrames > 0 ? 1 : 0)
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
        EXPECT_FALSE(main.media.HostFrameMode);
        EXPECT_FALSE(registryKeyExists());
        EXPECT_EQ(main.VideoFile->text(), QString::fromStdString("视频文件：" + named.fileName));
        EXPECT_EQ(main.TimePanel->text(), QStringLiteral("当前时间: 0:00:00 当前帧：0 "));
        EXPECT_EQ(main.media.CurrentPosition, 0);
        EXPECT_EQ(grabbedFrame(main), 0) << named.fileName;
        EXPECT_EQ(fixtures::readFrameNumber([&] {
                      static QImage shown;
                      shown = main.mediaSide().graph.videoWindow()->currentFrame();
                      return platform::gdi::ConstImageView{shown.constBits(), shown.width(),
                                                           shown.height(), shown.bytesPerLine(),
                                                           platform::gdi::PixelFormat::Bgr24};
                  }()),
                  0);
        if (spec.height == 288 || spec.height == 576) {
            EXPECT_TRUE(main.media.PalVideo && !main.media.NtscVideo);
        }
        if (spec.height == 240) {
            EXPECT_TRUE(main.media.NtscVideo && !main.media.PalVideo);
        }
        std::string fps =
            spec.rateNumerator == 25 ? "25" : (spec.rateNumerator == 30000 ? "29.97" : "23.98");
        EXPECT_EQ(
            statusPanelText(main.media.VideoWidth, main.media.VideoHeight, main.media.DisplayFps),
            ("视频宽:" + std::to_string(spec.width) + " | 视频高:" + std::to_string(spec.height) +
             " | " + fps + "帧/秒"));
        if (spec.width == 720) {
            EXPECT_EQ(main.VideoWindow->geometry(), QRect(88, 122, 480, 384));
        }
    }
}

TEST_F(MediaOpen, CancellingAnOpenDialogChangesNothing) {
    TMain main;
    main.media.AudioMode = true;  // as an earlier audio open left it
    main.N3Click();               // no answer: cancel
    main.OpenAudioClick();
    EXPECT_TRUE(main.media.AudioMode);
    EXPECT_TRUE(main.media.HostFrameMode);
    EXPECT_TRUE(registryKeyExists());
    EXPECT_EQ(main.media.FrameTime, 0);
    EXPECT_FALSE(main.ToolBar1->isEnabled());
    ASSERT_EQ(dialogs.fileDialogs().size(), 2u);
    EXPECT_EQ(dialogs.fileDialogs()[0].title, "选择视频文件");
    EXPECT_EQ(dialogs.fileDialogs()[1].title, "选择音频文件");
    EXPECT_EQ(dialogs.fileDialogs()[1].filter, "音频文件(*.wav;*.mp3)|*.wav;*.mp3");
}

TEST_F(MediaOpen, AFailedOpenLeavesNoMedium) {
    auto garbage = folder() / "broken.avi";
    std::ofstream(garbage, std::ios::binary) << std::string(5000, '\x5a');
    TMain main;
    openVideo(main, "pal25.avi");
    ASSERT_EQ(main.media.FrameTime, 400000);
    dialogs.clear();
    dialogs.answerFile(garbage.string());
    main.N3Click();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].kind, platform::ui::BoxKind::Warning);
    EXPECT_EQ(dialogs.boxes()[0].text, "打开该视频文件出错");
    EXPECT_EQ(main.media.FrameTime, 0);
    EXPECT_EQ(main.media.MediaDuration, 0);
    EXPECT_FALSE(main.ToolBar1->isEnabled());
    EXPECT_FALSE(main.N8->isEnabled());
    EXPECT_FALSE(main.AATimer1->isActive());
    EXPECT_FALSE(main.mediaSide().graph.isOpen());

    // A sound file through the video command has no picture: the same failure,
    // and the host-frame exchange stays as it was.
    TMain fresh;
    dialogs.clear();
    openVideo(fresh, "sound.wav");
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "打开该视频文件出错");
    EXPECT_TRUE(fresh.media.HostFrameMode);
    EXPECT_TRUE(registryKeyExists());
}

TEST_F(MediaOpen, AudioOpensAtEachDubbingRate) {
    struct {
        void (TMain::*select)();
        std::int64_t frameTime;
        bool pal;
        bool ntsc;
        int periodMs;
        double displayFps;
    } cases[] = {
        {&TMain::N29971Click, 333667, false, true, 201, 29.97},
        {&TMain::N251Click, 400000, true, false, 240, 25},
        {&TMain::N241Click, 416667, false, false, 251, 24},
    };
    for (const char* sound : {"sound.wav", "sound.mp3"}) {
        if (!std::filesystem::exists(clipFolder() / sound)) continue;
        for (const auto& c : cases) {
            TMain main;
            (main.*c.select)();
            EXPECT_EQ(isSelected(main.N29971), c.frameTime == 333667);
            EXPECT_EQ(isSelected(main.N251), c.frameTime == 400000);
            EXPECT_EQ(isSelected(main.N241), c.frameTime == 416667);
            dialogs.clear();
            openAudio(main, sound);
            ASSERT_EQ(dialogs.boxes().size(), 1u);
            EXPECT_EQ(dialogs.boxes()[0].kind, platform::ui::BoxKind::Information);
            EXPECT_EQ(main.media.FrameTime, c.frameTime);
            EXPECT_EQ(main.media.PalVideo, c.pal);
            EXPECT_EQ(main.media.NtscVideo, c.ntsc);
            EXPECT_EQ(main.AATimer2->interval(), c.periodMs);
            EXPECT_DOUBLE_EQ(main.media.DisplayFps, c.displayFps);
            EXPECT_TRUE(main.media.AudioMode);
            EXPECT_EQ(main.media.VideoWidth, 640);
            EXPECT_EQ(main.media.VideoHeight, 384);
            EXPECT_NEAR(main.media.MediaDuration / 1e7, 2.0, 0.1);
            EXPECT_FALSE(main.media.GrabFrames);
            EXPECT_FALSE(isSelected(main.N6));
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
    TMain main;
    dialogs.answerFile(garbage.string());
    main.OpenAudioClick();
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(dialogs.boxes()[1].text, "打开该视频文件出错");
    EXPECT_EQ(main.media.FrameTime, 0);
    EXPECT_EQ(main.media.MediaDuration, 0);
    EXPECT_FALSE(main.ToolBar1->isEnabled());
}

TEST_F(MediaOpen, GrabSwitchAndSnapshot) {
    TMain main;
    // Before any sample: nothing written, nothing said.
    dialogs.answerFile((folder() / "early.bmp").string());
    main.N8Click();
    EXPECT_FALSE(std::filesystem::exists(folder() / "early.bmp"));
    EXPECT_TRUE(dialogs.boxes().empty());

    openVideo(main, "pal25.avi");
    main.N6Click();
    EXPECT_FALSE(main.media.GrabFrames);
    EXPECT_FALSE(isSelected(main.N6));
    main.mediaSide().graph.seek(5 * 400000);
    EXPECT_EQ(grabbedFrame(main), 0);  // not grabbed while off
    main.N6Click();
    EXPECT_TRUE(main.media.GrabFrames);
    main.mediaSide().graph.seek(7 * 400000);
    EXPECT_EQ(grabbedFrame(main), 7);

    dialogs.answerFile((folder() / "snap").string());
    main.N8Click();
    ASSERT_EQ(dialogs.fileDialogs().back().title, "保存图像");
    auto saved = platform::gdi::readBmp24(folder() / "snap.bmp");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width(), 352);
    EXPECT_EQ(fixtures::readFrameNumber(saved->view()), 7);

    dialogs.clear();
    dialogs.answerFile((folder() / "missing-folder" / "snap.bmp").string());
    main.N8Click();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].kind, platform::ui::BoxKind::Warning);
}

TEST_F(MediaOpen, ClosingWhilePlayingStopsTheGraphFirst) {
    auto main = std::make_unique<TMain>();
    openVideo(*main, "longgop.mp4");
    main->mediaSide().graph.run();
    main->close();
    EXPECT_FALSE(main->AATimer1->isActive());
    main.reset();  // frees the bitmaps after the graph has stopped
    EXPECT_FALSE(registryKeyExists());
}

}  // namespace
