// The main window's media commands: opening video and audio, the dubbing
// rates, frame grabbing and the snapshot.
#include "editor/media/main_media.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "editor/main_window.h"
#include "editor/media/main_transport.h"
#include "editor/menu_marks.h"
#include "editor/video_box_widget.h"
#include "platform/ui/dialogs.h"

// The bitmaps come before the grabber that shares one of them, and the graph before the opener
// that uses it. Hooks are attached in the body, when both grabbers are complete. The callback
// keeps a reference to the window, which must therefore outlive this object.
MainMedia::MainMedia(TMain& w)
    : window(w),
      liveGrab(std::make_shared<platform::gdi::SharedBitmap>()),
      pluginFrame(std::make_shared<platform::gdi::SharedBitmap>()),
      SampleGrabber(liveGrab),
      MySampleGrabber([&w](platform::media::VideoSample& sample, std::size_t lengthBytes,
                           double seconds) { w.MyEvent(sample, lengthBytes, seconds); }),
      graph(w.VideoWindow),
      opener(w.media, graph, *this) {
    graph.attach(&SampleGrabber, &MySampleGrabber);
}

// A destructor's body runs before its members are destroyed, so the graph lets go of the grabbers
// while they and the bitmaps still exist.
MainMedia::~MainMedia() { stopGraph(); }

void MainMedia::stopGraph() {
    graph.reset();
    graph.detach();
}

// Stops the video and the audio step timer alike, so the caller need not know which kind of file
// was stepping. The step flags in the media state are not assigned here.
void MainMedia::leaveStepMode() {
    window.FTimer->stop();
    window.AATimer2->stop();
    setSelected(window.OK, false);
    setSelected(window.Movie, false);
    window.CtrlPage->setCurrentWidget(window.TiTlePage);
}

void MainMedia::setNoVideoPicture(bool shown) {
    window.VideoWindow->setBackgroundPicture(shown ? window.Image7 : QImage());
}
void MainMedia::setKscEnabled(bool enabled) { window.KSC->setEnabled(enabled); }
void MainMedia::setTransportEnabled(bool enabled) { window.ToolBar1->setEnabled(enabled); }
void MainMedia::setPlayEnabled(bool enabled) { window.BT_Play->setEnabled(enabled); }
void MainMedia::setSnapshotEnabled(bool enabled) { window.N8->setEnabled(enabled); }
void MainMedia::setDocumentCommandsEnabled(bool enabled) {
    window.N2->setEnabled(enabled);
    window.N4->setEnabled(enabled);
}
// The menu's own action is its entry in the parent menu, so the whole submenu is greyed rather
// than its items.
void MainMedia::setChangeSpeedEnabled(bool enabled) {
    window.ChangeSpeed->menuAction()->setEnabled(enabled);
}
// The refresh timer follows the enabled state, so the position display and the strip are polled
// only while the timeline is in use.
void MainMedia::setTimelineEnabled(bool enabled) {
    window.LineImage->setEnabled(enabled);
    window.LineBar->setEnabled(enabled);
    if (enabled)
        window.AATimer1->start();
    else
        window.AATimer1->stop();
}
void MainMedia::setGrabMark(bool marked) { setSelected(window.N6, marked); }
void MainMedia::setSoundBarPosition(int volume) {
    // Without the blocker, setValue would emit valueChanged, which the transport side passes on to
    // SoundBarChange.
    QSignalBlocker quiet(window.SoundBar);  // not a user's change
    window.SoundBar->setValue(volume);
}
// audioStepTick reads this interval back as the length of one step, so it sets both the timer's
// pace and how much sound a step plays.
void MainMedia::setAudioStepPeriodMs(int periodMs) { window.AATimer2->setInterval(periodMs); }
void MainMedia::setFileCaption(const std::string& caption) {
    window.VideoFile->setText(QString::fromStdString(caption));
}
void MainMedia::setTimePanel(const std::string& text) {
    window.TimePanel->setText(QString::fromStdString(text));
}
// Empties the bitmap inside the shared object instead of replacing that object, so everyone
// holding the pointer sees the change.
void MainMedia::renewPluginFrameBitmap() {
    std::lock_guard guard(pluginFrame->lock);
    pluginFrame->bitmap = platform::gdi::Bitmap();
}
void MainMedia::VideoSize(int width, int height) { window.VideoSize(width, height); }
void MainMedia::buildTimeline() { window.transportSide().buildTimeline(); }
void MainMedia::clearTimeline() { window.transportSide().clearTimeline(); }
void MainMedia::refreshStatusBar() { window.refreshStatusBar(); }

// Must run before createTransport, which takes the graph from here. FilterGraph only points into
// the media side and owns nothing. The connections belong to the window and outlast the media
// side, which is why the handlers test for it.
void TMain::createMediaSide() {
    mediaSide_ = std::make_unique<MainMedia>(*this);
    FilterGraph = &mediaSide_->graph;
    connect(N3, &QAction::triggered, this, [this] { N3Click(); });
    connect(OpenAudio, &QAction::triggered, this, [this] { OpenAudioClick(); });
    connect(N29971, &QAction::triggered, this, [this] { N29971Click(); });
    connect(N251, &QAction::triggered, this, [this] { N251Click(); });
    connect(N241, &QAction::triggered, this, [this] { N241Click(); });
    connect(N6, &QAction::triggered, this, [this] { N6Click(); });
    connect(N8, &QAction::triggered, this, [this] { N8Click(); });
}

void TMain::releaseMediaSide() {
    // Cleared first so that no code run during the teardown finds a pointer to a graph being
    // destroyed.
    FilterGraph = nullptr;
    mediaSide_.reset();
}

// After the window has closed the media side is gone and its commands do nothing.
void TMain::N3Click() {
    if (mediaSide_) mediaSide_->opener.N3Click();
}
void TMain::OpenAudioClick() {
    if (mediaSide_) mediaSide_->opener.OpenAudioClick();
}

namespace {

// Exactly the chosen item ends up marked. FilterGraph is set and cleared together with the media
// side, so testing it also guards the opener; without it the marks still change but no rate is
// applied.
void selectDubbingRate(TMain& w, QAction* chosen, frame_arithmetic::DubbingRate rate) {
    for (QAction* item : {w.N29971, w.N251, w.N241}) setSelected(item, item == chosen);
    if (w.FilterGraph != nullptr) w.mediaSide().opener.setDubbingRate(rate);
}

}  // namespace

void TMain::N29971Click() {
    selectDubbingRate(*this, N29971, frame_arithmetic::DubbingRate::Ntsc2997);
}
void TMain::N251Click() { selectDubbingRate(*this, N251, frame_arithmetic::DubbingRate::Pal25); }
void TMain::N241Click() { selectDubbingRate(*this, N241, frame_arithmetic::DubbingRate::Film24); }

// The switch lives in three places that must agree: the media state, the menu mark and the
// grabber's locked flag. With an audio file the result is off whatever it was before.
void TMain::N6Click() {
    media.GrabFrames = toggledGrabFrames(media.GrabFrames, media.AudioMode);
    setSelected(N6, media.GrabFrames);
    if (mediaSide_) mediaSide_->SampleGrabber.setGrabbing(media.GrabFrames);
}

void TMain::N8Click() { SaveBmp(); }

// The frame is copied after the dialog closes, so the picture is the last one grabbed by then, not
// the one showing when the command was given. Cancelling and an empty bitmap both end without a
// message.
void TMain::SaveBmp() {
    if (!mediaSide_) return;
    auto path = platform::ui::dialogs().saveFile({"保存图像", "BMP文件(*.bmp)|*.bmp", "*.bmp", ""});
    if (!path) return;
    if (mediaSide_->SampleGrabber.saveSnapshot(*path) == FrameGrabber::SnapshotResult::Failed)
        platform::ui::dialogs().warning("", "图像文件保存失败");
}

// Live compositing's entry point, on the streaming thread inside the second
// grabber's critical section: counts the samples of a frame step, then
// draws the logo and the live titles into the sample.
void TMain::MyEvent(platform::media::VideoSample& sample, std::size_t, double) {
    // The transport is created after the media side whose constructor attaches this callback, so
    // it may not exist yet.
    if (transport_) transport_->transport.countComposedSample();
    composeLiveTitles(sample);
}
