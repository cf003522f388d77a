// The main window's fixed layout.
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "editor/main_window.h"
#include "editor/video_box_widget.h"
#include "editor/widget_place.h"

namespace {

// Makes one button of the transport bar and appends it, so the order of the calls is the order on
// screen. The icon comes from the bar's current style rather than from a resource.
QToolButton* transportButton(QToolBar* bar, const char* name, const char* hint,
                             QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromUtf8(name));
    button->setToolTip(QString::fromUtf8(hint));
    button->setIcon(bar->style()->standardIcon(icon));
    bar->addWidget(button);
    return button;
}

}  // namespace

// Builds the widgets at fixed positions inside one central widget, so coordinates count from its
// corner and not from the window's. It has to run before createDocumentControls and
// createPluginSide, which resize TiT_Edit and DLL and put further controls into the space gained.
void TMain::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(client);

    // The three header parts abut: 0 + 230 = 230 and 230 + 514 = 744. Changing one width means
    // moving its neighbours.
    Image4 = place(new QLabel(client), "Image4", 0, 1, 230, 63);
    Image4->setPixmap(QPixmap(QStringLiteral(":/editor/header_left.png")));
    Image6 = place(new QLabel(client), "Image6", 230, 1, 514, 63);
    Image5 = place(new QLabel(client), "Image5", 744, 1, 150, 63);
    Image5->setPixmap(QPixmap(QStringLiteral(":/editor/header_right.png")));

    InfoPanel = place(new QFrame(client), "InfoPanel", 8, 68, 640, 50);
    InfoPanel->setFrameShape(QFrame::StyledPanel);
    InfoPanel->setFocusPolicy(Qt::StrongFocus);  // takes the focus back from the controls
    VideoFile =
        place(new QLabel(QStringLiteral("视频文件："), InfoPanel), "VideoFile", 8, 5, 620, 18);
    CaptFile =
        place(new QLabel(QStringLiteral("字幕文件："), InfoPanel), "CaptFile", 8, 27, 620, 18);

    VideoWindow = place(new VideoBoxWidget(client), "VideoWindow", 8, 122, 640, 384);
    // A plain image and not a widget; VideoWindowDblClick passes it on when it asks for a picture.
    Image7 = QImage(QStringLiteral(":/editor/novideo.png"));

    ToolBar1 = place(new QToolBar(client), "ToolBar1", 8, 510, 220, 34);
    BT_Start = transportButton(ToolBar1, "BT_Start", "视频开始", QStyle::SP_MediaSkipBackward);
    BT_HTFrame = transportButton(ToolBar1, "BT_HTFrame", "后退一帧", QStyle::SP_MediaSeekBackward);
    BT_Play = transportButton(ToolBar1, "BT_Play", "播放", QStyle::SP_MediaPlay);
    BT_Stop = transportButton(ToolBar1, "BT_Stop", "停止", QStyle::SP_MediaPause);
    BT_QJFrame = transportButton(ToolBar1, "BT_QJFrame", "前进一帧", QStyle::SP_MediaSeekForward);
    BT_End = transportButton(ToolBar1, "BT_End", "视频结尾", QStyle::SP_MediaSkipForward);
    // Disabling the bar disables the buttons in it as well, so one call switches the whole
    // transport.
    ToolBar1->setEnabled(false);

    TimePanel = place(new QLabel(client), "TimePanel", 232, 512, 310, 30);
    TimePanel->setFrameShape(QFrame::StyledPanel);
    TimePanel->setAutoFillBackground(true);
    SoundBar = place(new QSlider(Qt::Horizontal, client), "SoundBar", 548, 512, 100, 30);
    SoundBar->setRange(0, 10000);
    // Ticks and page step are both 1000, so a page moves the slider by one of ten marks.
    SoundBar->setTickInterval(1000);
    SoundBar->setTickPosition(QSlider::TicksBelow);
    SoundBar->setPageStep(1000);

    // LineImage and LineBar share the left edge 36 and the width 810, which keeps the scroll bar
    // aligned with the picture above it.
    LineImage = place(new QLabel(client), "LineImage", 36, 548, 810, 32);
    LineBar = place(new QScrollBar(Qt::Horizontal, client), "LineBar", 36, 582, 810, 17);
    LineBar->setEnabled(false);

    DLL = place(new QTableWidget(0, 2, client), "DLL", 656, 68, 230, 136);
    // A double-click on this grid runs a plug-in, and with the default triggers it would open a
    // cell editor too.
    DLL->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DLL->setSelectionBehavior(QAbstractItemView::SelectRows);
    DLL->verticalHeader()->hide();
    // MainPlugins::SearchDLL shows this header again once it has set three columns and their
    // titles.
    DLL->horizontalHeader()->hide();
    DLL->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    CtrlPage = place(new QTabWidget(client), "CtrlPage", 656, 208, 230, 336);
    // The pages are made without a parent; addTab hands them to CtrlPage, which then owns them.
    TiTlePage = new QWidget;
    TiTlePage->setObjectName(QStringLiteral("TiTlePage"));
    KarokPage = new QWidget;
    KarokPage->setObjectName(QStringLiteral("KarokPage"));
    MovieTiTle = new QWidget;
    MovieTiTle->setObjectName(QStringLiteral("MovieTiTle"));
    CtrlPage->addTab(TiTlePage, QStringLiteral("字幕内容"));
    CtrlPage->addTab(KarokPage, QStringLiteral("计录卡拉OK帧参数"));
    CtrlPage->addTab(MovieTiTle, QStringLiteral("记录电影对白帧参数"));
    // Positions from here on count from the corner of the page, not of the client area.
    TiT_Edit = place(new QTableWidget(0, 3, TiTlePage), "TiT_Edit", 2, 2, 222, 116);
    TiT_Edit->setHorizontalHeaderLabels(
        {QStringLiteral("字幕编号"), QStringLiteral("开始帧"), QStringLiteral("总帧数")});
    TiT_Edit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TiT_Edit->verticalHeader()->hide();
    TiT_Edit->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    CaptionEdit = place(new QTextEdit(TiTlePage), "CaptionEdit", 2, 122, 222, 120);
    // SearchAndShowQvt replaces the whole text from the document, so anything typed here would be
    // lost.
    CaptionEdit->setReadOnly(true);

    // Belongs to the main window, below the client area, and so takes no part in the coordinates
    // above.
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);
}
