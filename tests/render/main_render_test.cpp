// Live titles in the main window on a generated clip, as a user gets them:
// titles made by the fake plug-in at the current frame, live display
// switched on, and every rendered frame read back from its pixels.
#include <QAction>
#include <QLabel>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

#include <mutex>

#include "editor/main_window.h"
#include "editor/media/main_media.h"
#include "editor/menu_marks.h"
#include "editor/render/live_display.h"
#include "media/clip_folder.h"
#include "platform/media/player.h"
#include "render/live_fixture.h"

namespace render_tests {
namespace {

using media_tests::clipFolder;
using media_tests::processEventsUntil;

// What a rendered frame shows at the title's and the logo's place.
enum class Shows { Nothing, Green, Red, Blue, Magenta };

Shows classify(Rgb p) {
    auto near = [&](int r, int g, int b) {
        return std::abs(p.r - r) <= 8 && std::abs(p.g - g) <= 8 && std::abs(p.b - b) <= 8;
    };
    if (near(252, 0, 0)) return Shows::Red;
    if (near(0, 252, 0)) return Shows::Green;
    if (near(0, 0, 252)) return Shows::Blue;
    if (near(252, 0, 252)) return Shows::Magenta;
    return Shows::Nothing;
}

// Titles of the test: frames 0-1 green, 5-7 red, 20 blue, 21-22 magenta.
Shows expectedAt(int frame) {
    if (frame <= 1) return Shows::Green;
    if (frame >= 5 && frame <= 7) return Shows::Red;
    if (frame == 20) return Shows::Blue;
    if (frame == 21 || frame == 22) return Shows::Magenta;
    return Shows::Nothing;
}

constexpr int kTitleX = 6, kTitleY = 6;    // inside the fake plug-in's 8 x 8 at (2, 2)
constexpr int kLogoX = 338, kLogoY = 278;  // inside its 8 x 8 at (334, 274)

struct Shown {
    int frame;
    Shows title;
    bool logo;
};

class RecordingRenderer : public platform::media::VideoRenderer {
public:
    void present(const platform::gdi::ConstImageView& frame, std::int64_t) override {
        const Rgb logo = pixelAt(frame, kLogoX, kLogoY);
        std::lock_guard guard(lock_);
        shown_.push_back(
            {fixtures::readFrameNumber(frame), classify(pixelAt(frame, kTitleX, kTitleY)),
             std::abs(logo.r - 252) <= 8 && std::abs(logo.g - 252) <= 8 && logo.b <= 8});
    }
    std::vector<Shown> shown() const {
        std::lock_guard guard(lock_);
        return shown_;
    }
    Shown last() const {
        std::lock_guard guard(lock_);
        return shown_.empty() ? Shown{-1, Shows::Nothing, false} : shown_.back();
    }
    void clear() {
        std::lock_guard guard(lock_);
        shown_.clear();
    }

private:
    mutable std::mutex lock_;
    std::vector<Shown> shown_;
};

class MainRender : public EditorSandbox {
protected:
    void SetUp() override {
        EditorSandbox::SetUp();
        std::filesystem::copy_file(FAKE_PLUGIN_PATH, folder() / "DLL" / "Fake.so");
        ::setenv("VELLUMINAR_FAKE_PLUGIN_PLACE", "2,2,8,8", 1);
    }
    void TearDown() override {
        for (const char* name : {"VELLUMINAR_FAKE_PLUGIN_RESULT", "VELLUMINAR_FAKE_PLUGIN_PLACE",
                                 "VELLUMINAR_FAKE_PLUGIN_CAPTION"})
            ::unsetenv(name);
        EditorSandbox::TearDown();
    }
    void openClip(TMain& main) {
        dialogs.answerFile((clipFolder() / "pal25.avi").string());
        main.N3Click();
        ASSERT_GT(main.media.FrameTime, 0);
    }
    void newDocument(TMain& main) {
        dialogs.answerFile((folder() / "film.FYX").string());
        main.N4Click();
    }
    static void produce(const std::string& what) {
        ::setenv("VELLUMINAR_FAKE_PLUGIN_RESULT", what.c_str(), 1);
    }
    static void seekFrame(TMain& main, int frame) {
        main.FilterGraph->seek(std::int64_t{frame} * main.media.FrameTime);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& box : dialogs.boxes()) out.push_back(box.text);
        return out;
    }
    // The window with the test's titles and logo, live display off.
    void makeTitles(TMain& main) {
        openClip(main);
        newDocument(main);
        ASSERT_EQ(main.DLL->rowCount(), 1);
        main.DLL->setCurrentCell(0, 0);
        for (int i = 0; i < 5; ++i) main.BT_QJFrame->click();
        produce("here:3:FF0000");
        main.DLLDblClick();
        ASSERT_EQ(main.TiT_Edit->rowCount(), 1);
        EXPECT_EQ(main.TiT_Edit->item(0, 1)->text(), QStringLiteral("5"));
        EXPECT_EQ(main.TiT_Edit->item(0, 2)->text(), QStringLiteral("3"));
        EXPECT_TRUE(main.CaptionEdit->toPlainText().contains(QStringLiteral("StartFrame = 5")));
        for (const char* what : {"title:0:2:00FF00", "title:20:1:0000FF", "title:21:2:FF00FF"}) {
            produce(what);
            main.DOTiTleClick();
        }
        ::setenv("VELLUMINAR_FAKE_PLUGIN_PLACE", "334,274,8,8", 1);
        produce("logo:FFFF00");
        main.DOTiTleClick();
        EXPECT_EQ(main.TiT_Edit->rowCount(), 4);
        EXPECT_TRUE(dialogs.boxes().empty()) << texts().front();
    }
    // The controls live display takes away while titles play.
    static void expectEditingEnabled(TMain& main, bool enabled) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{main.LineImage, main.BT_HTFrame, main.BT_QJFrame,
                                             main.EditWrod, main.DeleteTiTle, main.DOTiTle})
            EXPECT_EQ(w->isEnabled(), enabled) << w->objectName().toStdString();
    }
    void expectShown(const Shown& s) {
        EXPECT_EQ(s.title, expectedAt(s.frame)) << "frame " << s.frame;
        EXPECT_TRUE(s.logo) << "frame " << s.frame;
    }
};

TEST_F(MainRender, TitlesPlayOnExactlyTheirFrames) {
    RecordingRenderer renderer;  // outlives the window, which holds it
    TMain main;
    makeTitles(main);

    main.Follow_TiTle->trigger();
    EXPECT_TRUE(isSelected(main.Follow_TiTle));
    EXPECT_FALSE(isSelected(main.N6));
    EXPECT_FALSE(main.media.GrabFrames);
    expectEditingEnabled(main, false);
    EXPECT_EQ(main.FilterGraph->position100ns(), 0);
    EXPECT_EQ(main.liveDisplay().compositor().loaded(), 8);

    main.FilterGraph->player().setVideoRenderer(&renderer);
    main.BT_Start->click();
    expectShown(renderer.last());
    EXPECT_EQ(renderer.last().frame, 0);

    // Playback to the end: every frame shown carries its own title.
    main.BT_Play->click();
    ASSERT_TRUE(processEventsUntil([&] { return renderer.last().frame == 49; }));
    const auto played = renderer.shown();
    EXPECT_GT(played.size(), 10u);
    for (const Shown& s : played) expectShown(s);

    // Stop puts the picture on the counter's frame, which shows its title.
    main.BT_Start->click();
    main.BT_Play->click();
    ASSERT_TRUE(processEventsUntil([&] { return renderer.last().frame >= 6; }));
    main.BT_Stop->click();
    const std::int32_t counter = main.liveDisplay().compositor().counter();
    EXPECT_EQ(main.FilterGraph->position100ns(), counter * main.media.FrameTime);
    EXPECT_EQ(renderer.last().frame, counter);
    expectShown(renderer.last());

    // Every frame reached by a seek, and the ends.
    for (int f = 0; f < 50; ++f) {
        seekFrame(main, f);
        ASSERT_EQ(renderer.last().frame, f);
        expectShown(renderer.last());
    }
    main.BT_End->click();
    EXPECT_EQ(renderer.last().frame, 49);
    expectShown(renderer.last());
    main.BT_Start->click();
    EXPECT_EQ(renderer.last().frame, 0);
    expectShown(renderer.last());

    // A plug-in cannot run meanwhile.
    main.DLLDblClick();
    EXPECT_EQ(texts(), std::vector<std::string>{"请关闭 【实时字幕功能】 再双击添加字幕！"});

    // Off: nothing is drawn, and what live display took comes back.
    main.Follow_TiTle->trigger();
    EXPECT_FALSE(isSelected(main.Follow_TiTle));
    EXPECT_TRUE(isSelected(main.N6));
    EXPECT_TRUE(main.media.GrabFrames);
    expectEditingEnabled(main, true);
    seekFrame(main, 5);
    EXPECT_EQ(renderer.last().title, Shows::Nothing);
    EXPECT_FALSE(renderer.last().logo);
    main.FilterGraph->player().setVideoRenderer(nullptr);
}

TEST_F(MainRender, OpeningAnotherDocumentOrMediumDuringPlaybackStopsTheTitles) {
    RecordingRenderer renderer;
    TMain main;
    makeTitles(main);
    main.Follow_TiTle->trigger();
    main.FilterGraph->player().setVideoRenderer(&renderer);
    main.BT_Play->click();
    // New document (cancelled) switches live display off while frames flow.
    main.N4Click();
    EXPECT_FALSE(isSelected(main.Follow_TiTle));
    EXPECT_FALSE(main.liveDisplay().liveOn());
    main.BT_Stop->click();

    // Opening a medium disarms: live display stays on, titles stop, the
    // logo goes on.
    dialogs.answerFile((folder() / "film.FYX").string());
    main.N2Click();
    main.Follow_TiTle->trigger();
    ASSERT_TRUE(main.liveDisplay().liveOn());
    dialogs.answerFile((clipFolder() / "pal25.avi").string());
    main.N3Click();
    EXPECT_TRUE(main.liveDisplay().liveOn());
    EXPECT_FALSE(main.liveDisplay().compositor().armed());
    main.FilterGraph->player().setVideoRenderer(&renderer);
    seekFrame(main, 0);
    EXPECT_EQ(renderer.last().title, Shows::Nothing);
    EXPECT_TRUE(renderer.last().logo);
    main.FilterGraph->player().setVideoRenderer(nullptr);
}

TEST_F(MainRender, SwitchingOnNeedsAMediumADocumentAndVideo) {
    TMain main;
    main.Follow_TiTleClick();  // no medium: nothing
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_FALSE(isSelected(main.Follow_TiTle));

    openClip(main);
    main.Follow_TiTleClick();
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"没有字幕内容，请打开字幕文件！", "字幕初始化不成功！"}));
    EXPECT_FALSE(isSelected(main.Follow_TiTle));
    EXPECT_TRUE(main.media.GrabFrames);

    dialogs.clear();
    dialogs.answerFile((clipFolder() / "sound.wav").string());
    main.OpenAudioClick();
    ASSERT_TRUE(main.media.AudioMode);
    main.Follow_TiTleClick();
    EXPECT_TRUE(dialogs.boxes().size() == 1);  // only the audio command's own note
    EXPECT_FALSE(main.media.GrabFrames);
    EXPECT_FALSE(isSelected(main.N6));
    EXPECT_FALSE(isSelected(main.Follow_TiTle));
    EXPECT_FALSE(main.liveDisplay().liveOn());
}

}  // namespace
}  // namespace render_tests
