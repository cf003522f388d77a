#pragma once

#include <QImage>
#include <QObject>

#include <cstdint>

#include "editor/media/timeline_map.h"
#include "editor/media/transport.h"

class TMain;

// The main window's transport tool bar, step timers and timeline: the
// controls and timers joined to the Transport and the TimelineMap.  UI
// thread, except countComposedSample.
class MainTransport : public QObject, public TransportWindow {
public:
    MainTransport(TMain& window, TransportPlayer& player);

    Transport transport;
    TimelineMap timeline;

    // After every successful open: draws the map and resets the strip and
    // LineBar (CreateLineMap).
    void buildTimeline();
    // After a failed open: no map, an empty strip, LineBar off.
    void clearTimeline();
    // Every 100 ms while a medium is open: the time display and the cursor.
    void AATimer1Timer();
    // LineBar moved: shows the map window at the new position.
    void LineBarScroll(int position);
    // A click on the strip at x: seeks to the frame under it, paused.
    void LineImageMouseUp(int x);
    // An audio step's timer ticked.
    void audioStepTick();

    // TransportWindow.
    void enableVideoStepTimer() override;
    void disableVideoStepTimer() override;
    void enableAudioStepTimer() override;
    void disableAudioStepTimer() override;
    void setPlayEnabled(bool enabled) override;
    bool playEnabled() const override;
    void focusInfoPanel() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    void showStrip(int scroll, bool withCursor);

    TMain& window_;
    TransportPlayer& player_;
    QImage tile_;
    bool cursorShown_ = false;
    bool timelineScrolling_ = false;
};
