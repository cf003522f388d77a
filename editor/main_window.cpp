#include "editor/main_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

#include "editor/banner.h"
#include "editor/cindralux_key.h"
#include "editor/document/document_session.h"
#include "editor/main_plugins.h"
#include "editor/main_render.h"
#include "editor/main_timing.h"
#include "editor/media/main_media.h"
#include "editor/media/main_transport.h"
#include "editor/resources.h"
#include "editor/status_panel.h"
#include "editor/status_text.h"
#include "editor/video_box.h"
#include "editor/video_box_widget.h"
#include "platform/module/module.h"
#include "platform/ui/message_hook.h"

namespace {

constexpr int kWindowWidth = 894;
constexpr int kWindowHeight = 682;
const QColor kFormGrey(230, 230, 230);

void paint(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

TMain::TMain() {
    registerEditorResources();
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Velluminar  特效字幕编辑器 (V1.04 Build 20080629)"));
    // The window cannot be resized; only the system menu and minimise remain.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kWindowWidth, kWindowHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWindowWidth / 2, kWindowHeight / 2));

    createMenus();
    createControls();
    createDocumentControls();
    createTimingPages();
    createTimers();
    FormCreate();
}

TMain::~TMain() { FormCloseQuery(); }

void TMain::createTimers() {
    auto timer = [this](const char* name, int periodMs, bool enabled) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromUtf8(name));
        t->setTimerType(Qt::PreciseTimer);
        t->setInterval(periodMs);
        if (enabled) t->start();
        return t;
    };
    AATimer1 = timer("AATimer1", 100, false);
    FTimer = timer("FTimer", 50, false);
    AATimer2 = timer("AATimer2", 200, true);
}

// The editor's whole initialisation, in order.
void TMain::FormCreate() {
    for (QWidget* w : std::initializer_list<QWidget*>{DLL, TiT_Edit, CaptionEdit, this, InfoPanel,
                                                      TimePanel, StatusBar1})
        paint(w, kFormGrey);

    VideoWindow->setBackgroundPicture(Image7);
    Image4->setGeometry(Image4->x(), 1, Image4->width(), 63);
    Image5->setGeometry(Image5->x(), 1, Image5->width(), 63);
    Image6->setPixmap(QPixmap::fromImage(renderBanner(Image6->size(), {})));

    CaptionEdit->setFixedHeight(179);
    media.FrameCount = 0;

    // The live-grab and plug-in frame bitmaps, the graph and both grabbers.
    createMediaSide();
    // The transport, its step timers, the timeline and the Space hook.
    createTransport();

    media.GrabFrames = false;
    media.AudioMode = false;
    media.Measuring = false;
    media.VideoWidth = 0;
    media.VideoHeight = 0;

    StatusBar1Panel = new StatusPanel(
        [this] { return statusPanelText(media.VideoWidth, media.VideoHeight, media.DisplayFps); },
        StatusBar1);
    StatusBar1Panel->setObjectName(QStringLiteral("StatusBar1Panel"));
    StatusBar1Panel->setMinimumHeight(22);
    StatusBar1->addWidget(StatusBar1Panel, 1);

    // The plug-in grid from DLL/; live titles not armed.
    createRenderSide();
    createPluginSide();
    ChangeSpeed->menuAction()->setEnabled(false);

    cindralux::publish(platform::module::executableFolder());

    media.HostFrameMode = true;
    media.GrabFrames = true;
}

void TMain::closeEvent(QCloseEvent* event) {
    FormCloseQuery();
    event->accept();  // closing is never refused
}

// Stops everything that can call back before anything it uses is released.
void TMain::FormCloseQuery() {
    if (closed_) return;
    closed_ = true;
    for (QTimer* timer : {AATimer1, FTimer, AATimer2}) timer->stop();
    // The graph stops and both grabbers are detached before the bitmaps
    // they write are freed.
    platform::ui::setMessageHook({});
    releaseMediaSide();
    transport_.reset();
    releaseTitleSides();
    closeDocumentOnExit();
    cindralux::remove();
}

void TMain::VideoSize(int width, int height) {
    const platform::gdi::Rect box = fitVideoBox(width, height);
    VideoWindow->setGeometry(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

void TMain::refreshStatusBar() { StatusBar1Panel->update(); }

void TMain::N7Click() { close(); }
