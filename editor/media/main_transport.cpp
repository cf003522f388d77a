/*
 * Ties the window's transport controls, timers and timeline strip to the playback logic. Button
 * clicks and step ticks go to the Transport object, which is given this one as its way back to the
 * window. A refresh timer carries the player's position into the shared media state and from there
 * to the time panel and the strip, while a click on the strip travels the other way, from pixel to
 * frame to seek. The timeline must be built after the media state has its frame time and duration.
 */
#include "editor/media/main_transport.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "editor/main_window.h"
#include "editor/media/frame_arithmetic.h"
#include "editor/media/main_media.h"
#include "editor/menu_marks.h"
#include "editor/space_hook.h"
#include "platform/ui/message_hook.h"

MainTransport::MainTransport(TMain& window, TransportPlayer& player)
    : transport(window.media, player, *this),
      window_(window),
      player_(player),
      tile_(QStringLiteral(":/editor/timeline_tile.png")) {
    connectControls();
}

// The window's controls and timers must already exist. Passing this object as context makes Qt
// drop the connections when it is destroyed, so the captured pointer to its member is not used
// afterwards.
void MainTransport::connectControls() {
    TMain& w = window_;
    Transport* t = &transport;
    connect(w.BT_Start, &QToolButton::clicked, this, [t] { t->BT_StartClick(); });
    connect(w.BT_HTFrame, &QToolButton::clicked, this, [t] { t->BT_HTFrameClick(); });
    connect(w.BT_Play, &QToolButton::clicked, this, [t] { t->BT_PlayClick(); });
    connect(w.BT_Stop, &QToolButton::clicked, this, [t] { t->BT_StopClick(); });
    connect(w.BT_QJFrame, &QToolButton::clicked, this, [t] { t->BT_QJFrameClick(); });
    connect(w.BT_End, &QToolButton::clicked, this, [t] { t->BT_EndClick(); });
    connect(w.SoundBar, &QSlider::valueChanged, this, [t](int v) { t->SoundBarChange(v); });
    connect(w.JD_1, &QAction::triggered, this, [t] { t->JD_1Click(); });
    connect(w.JD_2, &QAction::triggered, this, [t] { t->JD_2Click(); });
    connect(w.FTimer, &QTimer::timeout, this, [t] { t->FTimerTimer(); });
    connect(w.AATimer2, &QTimer::timeout, this, [this] { audioStepTick(); });
    connect(w.AATimer1, &QTimer::timeout, this, [this] { AATimer1Timer(); });
    connect(w.LineBar, &QScrollBar::valueChanged, this, [this](int p) { LineBarScroll(p); });
    w.LineImage->installEventFilter(this);
}

void MainTransport::audioStepTick() {
    // The step lasts one period of the timer as heard, measured on the media
    // clock so that the sound output's latency does not shorten it.
    const std::int64_t remaining =
        transport.AATimer2Timer(transport.audioStepMedia100ns(window_.AATimer2->interval()));
    // Nothing left on the media clock means the step needs no further wait.
    if (remaining <= 0) return;
    const double rate = transport.currentRate();
    // Media time becomes real time through the rate: 500,000 units are 50 ms of sound, which take
    // 100 ms at rate 0.5. Rounding up avoids waking just before the end.
    const int waitMs =
        static_cast<int>(std::ceil(static_cast<double>(remaining) / 10'000.0 / rate));
    // Waits once for the rest and then measures again, since the clock may still lag. StepArmed is
    // tested on waking because the step may have been called off meanwhile.
    QTimer::singleShot(std::max(1, waitMs), Qt::PreciseTimer, this, [this] {
        if (window_.media.StepArmed) audioStepTick();
    });
}

void MainTransport::enableVideoStepTimer() {
    // Starting a running QTimer restarts its interval, which would push back the tick already due.
    if (!window_.FTimer->isActive()) window_.FTimer->start();
}
void MainTransport::disableVideoStepTimer() { window_.FTimer->stop(); }
void MainTransport::enableAudioStepTimer() {
    if (!window_.AATimer2->isActive()) window_.AATimer2->start();
}
void MainTransport::disableAudioStepTimer() { window_.AATimer2->stop(); }
void MainTransport::setPlayEnabled(bool enabled) { window_.BT_Play->setEnabled(enabled); }
bool MainTransport::playEnabled() const { return window_.BT_Play->isEnabled(); }
void MainTransport::focusInfoPanel() { window_.InfoPanel->setFocus(); }

// Reads the frame time, duration, NTSC flag and whole rate from the media state, so the opener
// must fill these in first; the frame count is written back from the finished map.
void MainTransport::buildTimeline() {
    MediaState& media = window_.media;
    timeline.build(media.FrameTime, media.MediaDuration, media.NtscVideo, tile_);
    media.FrameCount = timeline.frameCount();
    cursorShown_ = false;
    QScrollBar* bar = window_.LineBar;
    {
        QSignalBlocker quiet(bar);  // the strip is drawn below
        // The last scroll position is the last pixel column; the floor of 0 covers an empty map.
        // The page step is likewise kept at 1 or more, as a whole rate of 0 would make paging
        // stand still.
        bar->setMaximum(std::max(0, timeline.width() - 1));
        bar->setPageStep(std::max(1, media.WholeFps));
        bar->setValue(0);
    }
    bar->setEnabled(true);
    showStrip(0, false);
}

void MainTransport::clearTimeline() {
    timeline = TimelineMap();
    cursorShown_ = false;
    {
        // Resetting the bar with signals on could call LineBarScroll and draw a strip from the
        // emptied map.
        QSignalBlocker quiet(window_.LineBar);
        window_.LineBar->setValue(0);
        window_.LineBar->setMaximum(0);
    }
    window_.LineBar->setEnabled(false);
    window_.LineImage->clear();
}

// The cursor is taken from the media state, so CurrentFrame must be up to date before a call that
// asks for it.
void MainTransport::showStrip(int scroll, bool withCursor) {
    std::optional<std::int32_t> cursor;
    if (withCursor) cursor = window_.media.CurrentFrame;
    window_.LineImage->setPixmap(QPixmap::fromImage(timeline.strip(scroll, cursor)));
}

void MainTransport::AATimer1Timer() {
    // Leaves the media state and the strip alone while a scroll is being handled or the player
    // cannot seek.
    if (!player_.canSeek() || timelineScrolling_) return;
    MediaState& media = window_.media;
    media.CurrentPosition = player_.position100ns();
    media.CurrentFrame = frame_arithmetic::frameAt(media.CurrentPosition, media.FrameTime);
    media.PositionMs = frame_arithmetic::positionMs(media.CurrentPosition, media.PalVideo);
    window_.TimePanel->setText(QString::fromStdString(
        frame_arithmetic::timePanelText(media.PositionMs, media.CurrentFrame, false)));

    const int scroll = window_.LineBar->value();
    const bool inStrip = TimelineMap::cursorX(media.CurrentFrame, scroll).has_value();
    // A cursor that left the strip is wiped at the next refresh.
    if (inStrip || !cursorShown_) showStrip(scroll, inStrip);
    // When the cursor leaves the strip, this tick skips drawing and only clears the flag; the next
    // tick then finds it false and draws the strip without a cursor.
    cursorShown_ = inStrip;
}

void MainTransport::LineBarScroll(int position) {
    timelineScrolling_ = true;
    const int scroll = timeline.clampScroll(position);
    // The corrected value is written back with signals blocked, or the bar would call this method
    // again from within itself.
    if (scroll != position) {
        QSignalBlocker quiet(window_.LineBar);
        window_.LineBar->setValue(scroll);
    }
    showStrip(scroll, false);
    // The strip was just drawn bare, so the next refresh is free to redraw it, with the cursor if
    // it falls inside.
    cursorShown_ = false;
    timelineScrolling_ = false;
    focusInfoPanel();
}

void MainTransport::LineImageMouseUp(int x) {
    // A click always leaves the graph paused.
    player_.run();
    player_.pause();
    const std::int32_t frame = timeline.frameAt(x, window_.LineBar->value());
    // A player that cannot seek has still been run and paused, but the stored position stays as it
    // was.
    if (!player_.canSeek()) return;
    // Widened before multiplying: frame 10,000 at 400000 is 4,000,000,000, too large for 32 bits.
    // CurrentFrame is left to the next refresh, which reads the player.
    window_.media.CurrentPosition = static_cast<std::int64_t>(frame) * window_.media.FrameTime;
    player_.seek(window_.media.CurrentPosition);
}

// Takes only a mouse release on the enabled strip and consumes it; other events go on to their
// usual handling.
bool MainTransport::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.LineImage && event->type() == QEvent::MouseButtonRelease &&
        window_.LineImage->isEnabled()) {
        LineImageMouseUp(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TMain::createTransport() {
    MediaGraph& graph = mediaSide_->graph;
    transport_ = std::make_unique<MainTransport>(*this, graph);
    // Set only once transport_ holds the new object, because the handler dereferences it. The
    // graph reference is also captured by the Space hook below, so the graph must live as long as
    // that hook can be called.
    graph.setEndOfStreamHandler([this] { transport_->transport.endOfStream(); });

    // Space plays and stops in step mode, from whichever control has the focus.
    platform::ui::setMessageHook(SpaceHook({
        .graphActive = [&graph] { return graph.isOpen(); },
        .stepMode = [this] { return media.StepMode; },
        .stepPlaying = [this] { return media.StepPlaying; },
        .play = [this] { transport_->transport.BT_PlayClick(); },
        .stop = [this] { transport_->transport.BT_StopClick(); },
        .karaokeModeSelected = [this] { return isSelected(OK); },
        .dialogueModeSelected = [this] { return isSelected(Movie); },
        .showKaraokePage = [this] { CtrlPage->setCurrentWidget(KarokPage); },
        .showDialoguePage = [this] { CtrlPage->setCurrentWidget(MovieTiTle); },
    }));
}
