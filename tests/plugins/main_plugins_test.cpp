// The plug-in grid, the rerun button and the video box's double-click in
// the main window.
#include <QAction>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>

#include "editor/cindralux_key.h"
#include "editor/main_window.h"
#include "editor/media/main_media.h"
#include "editor/video_box_widget.h"
#include "media/clip_folder.h"
#include "platform/registry/registry.h"
#include "platform/ui/message_hook.h"
#include "support/editor_fixture.h"

namespace {

namespace fs = std::filesystem;

// Drives a whole main window in the sandbox, with the fake plug-in steered through environment
// variables. Keys and mouse clicks are delivered synchronously, so results can be checked right
// after a helper returns.
class MainPlugins : public EditorSandbox {
protected:
    void TearDown() override {
        // The environment belongs to the process, so a setting left behind would steer the plug-in
        // in the next test.
        for (const char* name : {"VELLUMINAR_FAKE_PLUGIN_RESULT", "VELLUMINAR_FAKE_PLUGIN_CAPTION",
                                 "VELLUMINAR_FAKE_PLUGIN_TITLE"})
            ::unsetenv(name);
        EditorSandbox::TearDown();
    }
    static void releaseSpace() {
        using namespace platform::ui;
        // Goes straight to the installed message hook without a key event, so it shows which hook
        // is in force at that moment.
        runMessageHook({Message::Kind::KeyUp, kVirtualKeySpace, kKeyReleaseBit, false});
    }
    static void doubleClickVideoBox(TMain& main) {
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(10, 10), QPointF(10, 10),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(main.VideoWindow, &click);
    }
};

TEST_F(MainPlugins, TheGridListsThePluginsOfTheFolder) {
    {
        // The inner scope ends this window before a plug-in is copied. The grid is filled while a
        // window is constructed, which is why the second half needs a new one.
        TMain empty;
        EXPECT_EQ(empty.DLL->rowCount(), 0);
        EXPECT_EQ(empty.DLL->columnCount(), 3);
        EXPECT_EQ(empty.DLL->horizontalHeaderItem(0)->text(), QStringLiteral("字幕功能"));
        EXPECT_EQ(empty.DLL->horizontalHeaderItem(1)->text(), QStringLiteral("作  者"));
        EXPECT_EQ(empty.DLL->horizontalHeaderItem(2)->text(), QStringLiteral("文  件"));
        EXPECT_FALSE(empty.DOTiTle->isEnabled());
        EXPECT_EQ(empty.DOTiTle->text(), QStringLiteral("添加上次功能字幕"));
    }
    ::setenv("VELLUMINAR_FAKE_PLUGIN_TITLE", "卡拉OK字幕", 1);
    fs::copy_file(FAKE_PLUGIN_PATH, folder() / "DLL" / "OK.so");
    TMain main;
    ASSERT_EQ(main.DLL->rowCount(), 1);
    EXPECT_EQ(main.DLL->item(0, 0)->text(), QStringLiteral("卡拉OK字幕"));
    EXPECT_EQ(main.DLL->item(0, 1)->text(), QStringLiteral("测试"));
    EXPECT_EQ(main.DLL->item(0, 2)->text(), QStringLiteral("OK.so"));
}

TEST_F(MainPlugins, SpacePlaysAndStopsAgainAfterAFailedRun) {
    fs::copy_file(FAKE_PLUGIN_PATH, folder() / "DLL" / "Fake.so");
    TMain main;
    // Each answer is queued ahead of the click that opens its file dialog; an empty queue would
    // mean a cancelled dialog.
    dialogs.answerFile((media_tests::clipFolder() / "pal25.avi").string());
    main.N3Click();
    dialogs.answerFile((folder() / "film.FYX").string());
    main.N4Click();
    // In this mode each space release toggles StepPlaying, which the end of the test uses as its
    // signal.
    main.media.StepMode = true;
    ::setenv("VELLUMINAR_FAKE_PLUGIN_CAPTION", "1", 1);
    main.DLL->setCurrentCell(0, 0);
    // Drops what the opening steps recorded, so the single box counted below belongs to the
    // plug-in run.
    dialogs.clear();
    main.DLLDblClick();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "调用插件出错");
    // A failed run can still be repeated: the button is enabled although the plug-in reported an
    // error.
    EXPECT_TRUE(main.DOTiTle->isEnabled());
    releaseSpace();
    // Space is ignored while a plug-in runs. If the window's own hook were not back after the
    // failure, this release would change nothing.
    EXPECT_TRUE(main.media.StepPlaying);
    releaseSpace();
    EXPECT_FALSE(main.media.StepPlaying);
}

TEST_F(MainPlugins, TheVideoBoxTakesTheHostsFrameUntilAMediumIsOpened) {
    fs::copy_file(FAKE_PLUGIN_PATH, folder() / "DLL" / "Fake.so");
    TMain main;
    QImage picture(720, 576, QImage::Format_RGB32);
    picture.fill(qRgb(200, 100, 50));
    ASSERT_TRUE(picture.save(QString::fromStdString((folder() / "temp" / "host.bmp").string())));
    platform::registry::openKey(cindralux::kPathKey)->writeString("BmpName", "host.bmp");
    platform::registry::openKey(cindralux::kNumberKey)->writeInteger("Value", 77);
    doubleClickVideoBox(main);
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(main.media.CurrentFrame, 77);
    EXPECT_EQ(main.HostFrameBmp.size(), QSize(640, 384));
    // The picture is shrunk to 491 x 382 and centred, so the middle of the box lies inside it.
    EXPECT_EQ(main.HostFrameBmp.pixel(320, 192), qRgb(200, 100, 50));

    // A title for the host's frame, in a document of the host-frame menu.
    dialogs.answerFile((folder() / "film.FYX").string());
    main.NewTiTleFile->trigger();
    ::setenv("VELLUMINAR_FAKE_PLUGIN_RESULT", "here:2", 1);
    main.DLL->setCurrentCell(0, 0);
    main.DLLDblClick();
    ASSERT_EQ(main.TiT_Edit->rowCount(), 1);
    // The new title starts at the host's frame number, 77, which shows that the number taken by
    // the double-click reached the plug-in and came back with its result.
    EXPECT_EQ(main.TiT_Edit->item(0, 1)->text(), QStringLiteral("77"));

    dialogs.answerFile((media_tests::clipFolder() / "pal25.avi").string());
    main.N3Click();
    // A name is announced again after the medium was opened, so a refusal cannot be put down to an
    // unannounced picture.
    cindralux::publish(folder());  // the host writes again
    platform::registry::openKey(cindralux::kPathKey)->writeString("BmpName", "host.bmp");
    const QImage before = main.HostFrameBmp;
    // Set by hand, so that a number taken from the registry would show as a change.
    main.media.CurrentFrame = 3;
    doubleClickVideoBox(main);
    EXPECT_EQ(main.media.CurrentFrame, 3);
    EXPECT_EQ(main.HostFrameBmp, before);
}

TEST_F(MainPlugins, AfterTheWindowClosedItsPluginCommandsDoNothing) {
    fs::copy_file(FAKE_PLUGIN_PATH, folder() / "DLL" / "Fake.so");
    TMain main;
    dialogs.answerFile((folder() / "film.FYX").string());
    main.NewTiTleFile->trigger();
    main.DLL->setCurrentCell(0, 0);
    // Closing leaves the object alive, so the calls below still reach its handlers; those have to
    // notice the closed window themselves.
    main.close();
    dialogs.clear();
    ::setenv("VELLUMINAR_FAKE_PLUGIN_RESULT", "title:1:1", 1);
    main.DLLDblClick();
    main.DOTiTleClick();
    main.Follow_TiTleClick();
    doubleClickVideoBox(main);
    main.N4Click();
    // The plug-in was set to produce a title, so a run that got through would have left a row
    // here.
    EXPECT_EQ(main.TiT_Edit->rowCount(), 0);
    EXPECT_FALSE(fs::exists(folder() / "temp" / "user@example.com"));
}

}  // namespace
