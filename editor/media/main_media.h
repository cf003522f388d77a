#pragma once

#include <memory>

#include "editor/media/frame_grabber.h"
#include "editor/media/media_graph.h"
#include "editor/media/media_opener.h"
#include "platform/gdi/handle_table.h"

class TMain;

// The main window's media objects, created with it and released by its
// shutdown in the order that leaves no sample callback running on freed
// objects: graph stopped, grabbers detached, then the bitmaps freed.
class MainMedia : public MediaOpenWindow {
public:
    explicit MainMedia(TMain& window);
    ~MainMedia() override;

    // Stops the graph and detaches both grabbers; afterwards no callback runs.
    void stopGraph();

    TMain& window;
    // Written by the grab hook on the streaming thread, under its lock.
    std::shared_ptr<platform::gdi::SharedBitmap> liveGrab;
    // The plug-ins' copy of the current frame (UI thread).
    std::shared_ptr<platform::gdi::SharedBitmap> pluginFrame;
    FrameGrabber SampleGrabber;
    TMySampleGrabber MySampleGrabber;
    MediaGraph graph;
    MediaOpener opener;

    // MediaOpenWindow, on the window's controls.
    void leaveStepMode() override;
    void setNoVideoPicture(bool shown) override;
    void setKscEnabled(bool enabled) override;
    void setTransportEnabled(bool enabled) override;
    void setPlayEnabled(bool enabled) override;
    void setSnapshotEnabled(bool enabled) override;
    void setDocumentCommandsEnabled(bool enabled) override;
    void setChangeSpeedEnabled(bool enabled) override;
    void setTimelineEnabled(bool enabled) override;
    void setGrabMark(bool marked) override;
    void setSoundBarPosition(int volume) override;
    void setAudioStepPeriodMs(int periodMs) override;
    void setFileCaption(const std::string& caption) override;
    void setTimePanel(const std::string& text) override;
    void renewPluginFrameBitmap() override;
    void VideoSize(int width, int height) override;
    void buildTimeline() override;
    void clearTimeline() override;
    void refreshStatusBar() override;
    void setGrabbing(bool on) override { SampleGrabber.setGrabbing(on); }
    void clearLiveArmed() override;  // in editor/main_render.cpp
};
