// The main window's live titles: the "&允许实时字幕" command, the controls it
// takes away while titles play, and the compositor's place in MyEvent.
#include "editor/main_render.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

#include "editor/document/document_session.h"
#include "editor/main_plugins.h"
#include "editor/main_window.h"
#include "editor/media/main_media.h"
#include "editor/media/main_transport.h"
#include "editor/menu_marks.h"

MainRender::MainRender(TMain& window)
    : display(window.media, window.documentSession().document(), *this), window_(window) {}

bool MainRender::graphActive() const {
    return window_.FilterGraph != nullptr && window_.FilterGraph->isOpen();
}

void MainRender::setGrabFrames(bool on) {
    window_.media.GrabFrames = on;
    setSelected(window_.N6, on);
    window_.mediaSide().SampleGrabber.setGrabbing(on);
}

void MainRender::setFollowMark(bool marked) { setSelected(window_.Follow_TiTle, marked); }

void MainRender::setEditingEnabled(bool enabled) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{window_.LineImage, window_.BT_HTFrame, window_.BT_QJFrame,
                                         window_.EditWrod, window_.DeleteTiTle})
        control->setEnabled(enabled);
}

void MainRender::setRerunEnabled(bool enabled) { window_.DOTiTle->setEnabled(enabled); }

bool MainRender::pluginRemembered() const { return !window_.pluginHost().lastPlugin().empty(); }

void MainRender::seekToStart() { window_.transportSide().transport.BT_StartClick(); }

void MainMedia::clearLiveArmed() { window.liveDisplay().compositor().clearArmed(); }

void TMain::createRenderSide() {
    render_ = std::make_unique<MainRender>(*this);
    render::LiveCompositor& compositor = render_->display.compositor();
    transport_->transport.setLiveCounter(&compositor);
    Document->live = {
        .isOn = [this] { return render_ && render_->display.liveOn(); },
        .switchOff = [this] { Follow_TiTleClick(); },
        .clearArmed =
            [this] {
                if (render_) render_->display.compositor().clearArmed();
            },
    };
    connect(Follow_TiTle, &QAction::triggered, this, [this] { Follow_TiTleClick(); });
}

void TMain::releaseTitleSides() {
    plugins_.reset();
    render_.reset();
}

void TMain::Follow_TiTleClick() {
    if (render_) render_->display.Follow_TiTleClick();
}

render::LiveDisplay& TMain::liveDisplay() { return render_->display; }

void TMain::composeLiveTitles(platform::media::VideoSample& sample) {
    if (render_) render_->display.compositor().compose(sample.pixels, sample.sampleTime100ns);
}
