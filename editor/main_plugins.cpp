// The main window's caption plug-ins: the grid of DLL/, the double-click
// that runs one, the rerun button, and the video box's double-click in
// host-frame mode.
#include "editor/main_plugins.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "editor/document/document_session.h"
#include "editor/main_render.h"
#include "editor/main_window.h"
#include "editor/media/main_media.h"
#include "editor/plugins/host_frame.h"
#include "editor/plugins/plugin_folder.h"
#include "editor/video_box_widget.h"
#include "platform/text/gbk.h"

namespace {

// SearchDLL writes this column and DLLDblClick reads it, so both must use the same index.
constexpr int kFileColumn = 2;
// The library's file name as the folder holds it, whatever its bytes.
constexpr int kFileNameRole = Qt::UserRole;

}  // namespace

// Hands the host the window's player, document and media side, with this object as the way back to
// the window. The document session and the media side must therefore exist before it is
// constructed.
MainPlugins::MainPlugins(TMain& window)
    : host(window.media, window.documentSession().document(), *this, window.mediaSide().liveGrab,
           window.mediaSide().pluginFrame),
      window_(window) {}

void MainPlugins::SearchDLL() {
    QTableWidget* grid = window_.DLL;
    grid->setColumnCount(3);
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("字幕功能"), QStringLiteral("作  者"), QStringLiteral("文  件")});
    grid->horizontalHeader()->show();
    // Dropping the rows first keeps a repeated search from listing a plug-in twice.
    grid->setRowCount(0);
    for (const plugins::PluginListing& plugin :
         plugins::SearchDLL(plugins::pluginFolder(), host.info())) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        grid->setItem(
            row, 0,
            new QTableWidgetItem(QString::fromStdString(platform::text::gbkToUtf8(plugin.title))));
        grid->setItem(
            row, 1,
            new QTableWidgetItem(QString::fromStdString(platform::text::gbkToUtf8(plugin.author))));
        // The visible name may lose bytes that do not decode in the local encoding, so the exact
        // bytes are kept beside it, and DLLDblClick reads those.
        auto* file = new QTableWidgetItem(QString::fromLocal8Bit(plugin.fileName));
        file->setData(kFileNameRole, QByteArray::fromStdString(plugin.fileName));
        grid->setItem(row, kFileColumn, file);
    }
}

bool MainPlugins::liveDisplayOn() const { return window_.liveDisplay().liveOn(); }
// A window without a player is a normal state: pausing then does nothing, canSeek answers false
// and the position reads 0.
void MainPlugins::pausePlayer() {
    if (window_.FilterGraph) window_.FilterGraph->pause();
}
void MainPlugins::clearLiveArmed() { window_.liveDisplay().compositor().clearArmed(); }
bool MainPlugins::canSeek() const {
    return window_.FilterGraph != nullptr && window_.FilterGraph->canSeek();
}
std::int64_t MainPlugins::playerPosition100ns() const {
    return window_.FilterGraph ? window_.FilterGraph->position100ns() : 0;
}
void MainPlugins::showTitlePage() { window_.CtrlPage->setCurrentWidget(window_.TiTlePage); }
void MainPlugins::titlesChanged() { window_.SearchAndShowQvt(); }
// createPluginSide makes the button only after constructing this object, so the host must not call
// this from its constructor.
void MainPlugins::setRerunEnabled(bool enabled) { window_.DOTiTle->setEnabled(enabled); }

// Whatever the plug-in posted (a deferred delete, a queued call) is
// delivered while its code is certainly there.
void MainPlugins::deliverPluginEvents() {
    QCoreApplication::sendPostedEvents();
    // The general pass can leave deferred deletes waiting for the event loop, so they are asked
    // for by type. Coming second, this also catches deletes requested by the calls just delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returning true ends the double-click here, so the video box does not handle it itself; other
// events pass through.
bool MainPlugins::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.VideoWindow && event->type() == QEvent::MouseButtonDblClick) {
        window_.VideoWindowDblClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Creates the plug-in side first, since the event filter and the search both need it. The grid
// shrinks to end at 176, leaving 179 to 205 for the rerun button above the tabs at 208.
void TMain::createPluginSide() {
    plugins_ = std::make_unique<MainPlugins>(*this);
    DLL->setGeometry(656, 68, 230, 108);
    DOTiTle = new QToolButton(DLL->parentWidget());
    DOTiTle->setObjectName(QStringLiteral("DOTiTle"));
    DOTiTle->setText(QStringLiteral("添加上次功能字幕"));
    DOTiTle->setGeometry(656, 179, 230, 26);
    // Stays disabled until setRerunEnabled is called with true.
    DOTiTle->setEnabled(false);
    connect(DLL, &QTableWidget::cellDoubleClicked, this, [this] { DLLDblClick(); });
    connect(DOTiTle, &QToolButton::clicked, this, [this] { DOTiTleClick(); });
    VideoWindow->installEventFilter(plugins_.get());
    SearchDLL();
}

// After the window has closed the plug-in side is gone and its commands do
// nothing.
void TMain::SearchDLL() {
    if (plugins_) plugins_->SearchDLL();
}

void TMain::DLLDblClick() {
    if (!plugins_) return;
    // Without a current row there is no item, and the host gets an empty name.
    const QTableWidgetItem* file = DLL->item(DLL->currentRow(), kFileColumn);
    plugins_->host.DLLDblClick(file ? file->data(kFileNameRole).toByteArray().toStdString() : "");
}

void TMain::DOTiTleClick() {
    if (plugins_) plugins_->host.DOTiTleClick();
}

// Dereferences plugins_ without a test, so it may be called only between createPluginSide and the
// closing of the window.
plugins::PluginHost& TMain::pluginHost() { return plugins_->host; }

void TMain::VideoWindowDblClick() {
    if (!mediaSide_) return;
    auto picture = plugins::VideoWindowDblClick(media, *mediaSide_->pluginFrame, Image7);
    // Without a picture the box keeps what it shows.
    if (!picture) return;
    HostFrameBmp = std::move(*picture);
    VideoWindow->setBackgroundPicture(QImage());
    // repaint draws at once, so the box is really emptied before the new picture appears; two
    // update calls would be merged into one.
    VideoWindow->repaint();
    VideoWindow->setBackgroundPicture(HostFrameBmp);
    VideoWindow->repaint();
}
