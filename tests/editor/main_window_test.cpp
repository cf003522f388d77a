/*
 * Builds the main window in a sandbox and checks what a user meets before opening a medium: size,
 * menus, help, the status text and the fitted video box. Constructing TMain already publishes the
 * registry key for the host, so tests that change the surroundings do so before the window exists.
 * Message boxes and opened files are recorded by the sandbox's dialogs object, which the tests
 * then read.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <fstream>

#include "editor/main_window.h"
#include "editor/menu_marks.h"
#include "editor/status_panel.h"
#include "editor/video_box_widget.h"
#include "platform/registry/registry.h"
#include "support/editor_fixture.h"

using namespace platform;

// Adds nothing to the sandbox; it gives these tests their suite name.
class MainWindow : public EditorSandbox {};

TEST_F(MainWindow, HasItsFixedSizeAndCaption) {
    TMain main;
    EXPECT_EQ(main.windowTitle(),
              QStringLiteral("Velluminar  特效字幕编辑器 (V1.04 Build 20080629)"));
    EXPECT_EQ(main.size(), QSize(894, 682));
    // Equal minimum and maximum sizes are what stop the window from being resized.
    EXPECT_EQ(main.minimumSize(), main.maximumSize());
    EXPECT_EQ(main.VideoWindow->geometry(), QRect(8, 122, 640, 384));
    EXPECT_EQ(main.LineImage->geometry(), QRect(36, 548, 810, 32));
}

TEST_F(MainWindow, MenuItemsStartWithTheirCaptionsAndStates) {
    TMain main;
    // Items are looked up by Qt object name, so renaming an action breaks its row even if the
    // caption stays. Some captions occur twice, for example on N2 and OpenTiTleFile, and could not
    // serve as the key.
    struct Item {
        const char* name;
        const char* caption;
        bool enabled;
        bool selected;
    } items[] = {
        {"N2", "&打开字幕文件", false, false},
        {"OpenAudio", "&打开音频文件", true, false},
        {"N3", "&打开视频文件", true, false},
        {"N4", "&新建字幕文件", false, false},
        {"CloseTiTleFile", "&关闭字幕文件", true, false},
        {"AVS1", "&创建AVS文件", true, false},
        {"KSC", "&KSC转帧参数", false, false},
        {"N7", "&退 出 程 序", true, false},
        {"N6", "&同 步 取 图 ", true, true},
        {"N8", "&截取图片存盘", false, false},
        {"SetFrame", "&音频配音帧率", true, false},
        {"N29971", "29.97帧", true, false},
        {"N251", "25帧", true, true},
        {"N241", "24帧", true, false},
        {"ChangeSpeed", "降低播放速度", false, false},
        {"JD_1", "&原速", true, false},
        {"JD_2", "&2倍", true, false},
        {"Follow_TiTle", "&允许实时字幕", true, false},
        {"ForwardStyle", "&音像步进模式", true, false},
        {"OK", "&记录卡拉OK帧参数", true, false},
        {"Movie", "&记录电影对白帧参数", true, false},
        {"CopyRight", "&关于Velluminar", true, false},
        {"N14", "&帮   助", true, false},
        {"N15", "&检查有无新版本", true, false},
        {"Premiere", "&无模式字幕", true, false},
        {"NewTiTleFile", "&新建字幕文件", true, false},
        {"OpenTiTleFile", "&打开字幕文件", true, false},
    };
    for (const Item& item : items) {
        auto* action = main.findChild<QAction*>(QString::fromUtf8(item.name));
        // Has to stop the test, as the lines below use the pointer.
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption)) << item.name;
        EXPECT_EQ(action->isEnabled(), item.enabled) << item.name;
        EXPECT_EQ(isSelected(action), item.selected) << item.name;
        // The selected mark is held apart from Qt's own check state. A checkable action would
        // toggle itself on each click and could drift from the setting it stands for.
        EXPECT_FALSE(action->isCheckable()) << item.name;
    }
    QStringList menus;
    for (QAction* top : main.menuBar()->actions()) menus << top->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&文    件"), QStringLiteral("&设    置"),
                                  QStringLiteral("&帮    助"), QStringLiteral("&无模式字幕")}));
}

TEST_F(MainWindow, StartUpPublishesTheHostKeyAndClosingDeletesIt) {
    {
        TMain main;
        auto path = registry::openKey("\\Software\\Cindralux\\Path");
        ASSERT_TRUE(path);
        // The published folder ends in a slash, so a reader can append a file name directly.
        EXPECT_EQ(path->readString("PathName"), (folder() / "temp").string() + "/");
        EXPECT_EQ(path->readString("BmpName"), "None");
        EXPECT_TRUE(registry::keyExists("\\Software\\Cindralux\\Number"));
        EXPECT_TRUE(main.media.HostFrameMode);
        EXPECT_TRUE(main.media.GrabFrames);
        EXPECT_TRUE(dialogs.boxes().empty());

        main.show();
        // Started by hand so that the check after closing has a running timer to stop.
        main.AATimer1->start();
        main.close();
        EXPECT_FALSE(registry::keyExists("\\Software\\Cindralux"));
        for (QTimer* t : {main.AATimer1, main.FTimer, main.AATimer2}) EXPECT_FALSE(t->isActive());
    }
    // Checked again after the window is destroyed: the destructor must not bring the key back.
    EXPECT_FALSE(registry::keyExists("\\Software\\Cindralux"));
}

TEST_F(MainWindow, UnwritableRegistryWarnsOncePerKey) {
    // A plain file stands where the registry's folder would have to be, so the registry file
    // cannot be created below it. The variable is set before the window is built because
    // publishing happens in the constructor.
    std::ofstream(folder() / "not-a-folder") << "x";
    ::setenv("VELLUMINAR_REGISTRY", (folder() / "not-a-folder" / "registry.ini").c_str(), 1);
    TMain main;
    // Two boxes, one for each of the keys Path and Number that start-up writes.
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    for (const auto& box : dialogs.boxes()) EXPECT_EQ(box.text, "注册表错误");
}

TEST_F(MainWindow, HelpOpensTheHelpFileOrSaysItIsMissing) {
    TMain main;
    main.N14Click();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].caption, "注意");
    EXPECT_EQ(dialogs.boxes()[0].text, "帮助正在建设中,请梢后访问!");
    EXPECT_TRUE(dialogs.opened().empty());

    std::ofstream(folder() / "VelluminarHlp.Chm") << "help";
    main.N14Click();
    ASSERT_EQ(dialogs.opened().size(), 1u);
    EXPECT_EQ(dialogs.opened()[0], (folder() / "VelluminarHlp.Chm").string());
    // The count is still one, so a successful open adds no message.
    EXPECT_EQ(dialogs.boxes().size(), 1u);

    dialogs.setOpenSucceeds(false);  // no handler for the file
    main.N14Click();
    // The help file exists this time, but a failed open is reported with a box just like a missing
    // file.
    EXPECT_EQ(dialogs.boxes().size(), 2u);
}

TEST_F(MainWindow, UpdatePageDoesNothingWithoutAnAddress) {
    TMain main;
    main.N15Click();
    EXPECT_TRUE(dialogs.opened().empty());
}

TEST_F(MainWindow, StatusBarShowsTheOpenVideo) {
    TMain main;
    // The fields are set directly, without opening a file; the panel takes its text from them.
    main.media.VideoWidth = 720;
    main.media.VideoHeight = 576;
    main.media.DisplayFps = 25;
    main.show();
    main.statusPanel()->grab();  // paints it
    EXPECT_EQ(main.statusPanel()->text(), QStringLiteral("视频宽:720 | 视频高:576 | 25帧/秒"));
}

TEST_F(MainWindow, VideoSizeFitsTheBox) {
    TMain main;
    // The area is 640 by 384. Height is the tighter limit: 384 / 576 is 2/3, so the width becomes
    // 480, and the spare 160 pixels are split evenly, giving a left edge of 8 + 80 = 88.
    main.VideoSize(720, 576);
    EXPECT_EQ(main.VideoWindow->geometry(), QRect(88, 122, 480, 384));
}
