#pragma once

#include <cstdint>
#include <string>

#include "editor/media/frame_arithmetic.h"
#include "editor/media/media_state.h"

class MediaGraph;

// What opening a medium does to the main window's controls.
class MediaOpenWindow {
public:
    virtual ~MediaOpenWindow() = default;
    // Both step timers stop; the step-mode items are unmarked; the title page shows.
    virtual void leaveStepMode() = 0;
    virtual void setNoVideoPicture(bool shown) = 0;  // the video box's brush
    virtual void setKscEnabled(bool enabled) = 0;
    virtual void setTransportEnabled(bool enabled) = 0;         // ToolBar1
    virtual void setPlayEnabled(bool enabled) = 0;              // BT_Play
    virtual void setSnapshotEnabled(bool enabled) = 0;          // N8
    virtual void setDocumentCommandsEnabled(bool enabled) = 0;  // N2, N4
    virtual void setChangeSpeedEnabled(bool enabled) = 0;
    virtual void setTimelineEnabled(bool enabled) = 0;  // LineImage, AATimer1, LineBar
    virtual void setGrabMark(bool marked) = 0;          // N6
    virtual void setSoundBarPosition(int volume) = 0;
    virtual void setAudioStepPeriodMs(int periodMs) = 0;          // AATimer2
    virtual void setFileCaption(const std::string& caption) = 0;  // VideoFile
    virtual void setTimePanel(const std::string& text) = 0;
    virtual void renewPluginFrameBitmap() = 0;  // a new empty 24-bit one
    virtual void VideoSize(int width, int height) = 0;
    virtual void buildTimeline() = 0;
    // The strip empty and its scroll bar off, as at start.
    virtual void clearTimeline() = 0;
    virtual void refreshStatusBar() = 0;
    // The grabber's switch follows GrabFrames.
    virtual void setGrabbing(bool on) = 0;
    // The live titles stop drawing until they are loaded again.
    virtual void clearLiveArmed() {}
};

// The open-video and open-audio commands: choose a file, open it in the
// graph, find the time of one frame and set the editor's media state and
// controls.  A failed open leaves the editor as with no medium.  UI thread.
class MediaOpener {
public:
    MediaOpener(MediaState& media, MediaGraph& graph, MediaOpenWindow& window)
        : media_(media), graph_(graph), window_(window) {}

    void N3Click();         // "打开视频文件"
    void OpenAudioClick();  // "打开音频文件"

    void setDubbingRate(frame_arithmetic::DubbingRate rate) { dubbingRate_ = rate; }
    frame_arithmetic::DubbingRate dubbingRate() const { return dubbingRate_; }

    // How many video frames the frame time is measured from, when neither the
    // decoder nor an AVI header tells it.
    static constexpr int kMeasuredFrames = 100;

private:
    void prepare(bool audioMode);
    bool openVideo(const std::string& path);
    bool openAudio(const std::string& path);
    void failed();
    void finishOpen(const std::string& caption);
    void forgetHostFrame();

    MediaState& media_;
    MediaGraph& graph_;
    MediaOpenWindow& window_;
    frame_arithmetic::DubbingRate dubbingRate_ = frame_arithmetic::DubbingRate::Pal25;
};
