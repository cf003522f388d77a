// The main menu: every item with its caption, control name and start state.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "editor/main_window.h"
#include "editor/menu_marks.h"

namespace {

// Creates one entry; the object name is the control name and independent of the caption. Each
// entry starts with image index -1, and createMenus marks the selected ones at its end.
QAction* item(QMenu* menu, const char* name, const char* caption, bool enabled = true) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromUtf8(name));
    action->setEnabled(enabled);
    setImageIndex(action, -1);
    return action;
}

QMenu* submenu(QMenu* menu, const char* name, const char* caption, bool enabled = true) {
    QMenu* sub = menu->addMenu(QString::fromUtf8(caption));
    sub->setObjectName(QString::fromUtf8(name));
    // The menu and its action carry the same name, so a lookup by object name finds either type.
    sub->menuAction()->setObjectName(QString::fromUtf8(name));
    // Enabling goes through the action, because that is the entry the parent menu shows.
    sub->menuAction()->setEnabled(enabled);
    return sub;
}

}  // namespace

// Fills the action members that createDocumentControls connects later, so it has to run before
// that.
void TMain::createMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&文    件"));
    // Disabled here, while OpenTiTleFile in the last menu leads to the same command and starts
    // enabled; N4 and NewTiTleFile form the same kind of pair.
    N2 = item(file, "N2", "&打开字幕文件", false);
    OpenAudio = item(file, "OpenAudio", "&打开音频文件");
    N3 = item(file, "N3", "&打开视频文件");
    N4 = item(file, "N4", "&新建字幕文件", false);
    CloseTiTleFile = item(file, "CloseTiTleFile", "&关闭字幕文件");
    AVS1 = item(file, "AVS1", "&创建AVS文件");
    KSC = item(file, "KSC", "&KSC转帧参数", false);
    N7 = item(file, "N7", "&退 出 程 序");

    QMenu* settings = bar->addMenu(QStringLiteral("&设    置"));
    N6 = item(settings, "N6", "&同 步 取 图 ");
    N8 = item(settings, "N8", "&截取图片存盘", false);
    SetFrame = submenu(settings, "SetFrame", "&音频配音帧率");
    N29971 = item(SetFrame, "N29971", "29.97帧");
    N251 = item(SetFrame, "N251", "25帧");
    N241 = item(SetFrame, "N241", "24帧");
    // The disabled submenu cannot be opened, so its two entries are out of reach although they are
    // enabled themselves.
    ChangeSpeed = submenu(settings, "ChangeSpeed", "降低播放速度", false);
    JD_1 = item(ChangeSpeed, "JD_1", "&原速");
    JD_2 = item(ChangeSpeed, "JD_2", "&2倍");
    Follow_TiTle = item(settings, "Follow_TiTle", "&允许实时字幕");
    ForwardStyle = submenu(settings, "ForwardStyle", "&音像步进模式");
    OK = item(ForwardStyle, "OK", "&记录卡拉OK帧参数");
    Movie = item(ForwardStyle, "Movie", "&记录电影对白帧参数");

    QMenu* help = bar->addMenu(QStringLiteral("&帮    助"));
    CopyRight = item(help, "CopyRight", "&关于Velluminar");
    N14 = item(help, "N14", "&帮   助");
    N15 = item(help, "N15", "&检查有无新版本");

    // This menu hangs directly on the bar, while submenu needs a parent menu, so both names are
    // set by hand here.
    Premiere = bar->addMenu(QStringLiteral("&无模式字幕"));
    Premiere->setObjectName(QStringLiteral("Premiere"));
    Premiere->menuAction()->setObjectName(QStringLiteral("Premiere"));
    NewTiTleFile = item(Premiere, "NewTiTleFile", "&新建字幕文件");
    OpenTiTleFile = item(Premiere, "OpenTiTleFile", "&打开字幕文件");

    // Selected at start: the 25 fps dubbing rate, and frame grabbing, which
    // is on from the start.
    setSelected(N251, true);
    setSelected(N6, true);

    // The lambdas drop the checked flag that triggered passes along. The title document commands
    // are connected in createDocumentControls.
    connect(N7, &QAction::triggered, this, [this] { N7Click(); });
    connect(CopyRight, &QAction::triggered, this, [this] { CopyRightClick(); });
    connect(N14, &QAction::triggered, this, [this] { N14Click(); });
    connect(N15, &QAction::triggered, this, [this] { N15Click(); });
}
