#pragma once

// The live-display command "&允许实时字幕" (Follow_TiTleClick) without the
// widgets: switching the titles on loads the table and takes frame grabbing
// and the editing controls away while they play; switching them off gives
// them back.

#include <cstdint>

#include "editor/document/title_document.h"
#include "editor/media/media_state.h"
#include "editor/render/live_compositor.h"

namespace render {

// What the command changes on the main window.
class LiveDisplayWindow {
public:
    virtual ~LiveDisplayWindow() = default;
    virtual bool graphActive() const = 0;
    // GrabFrames with its menu mark N6 and the grabber's switch.
    virtual void setGrabFrames(bool on) = 0;
    virtual void setFollowMark(bool marked) = 0;  // Follow_TiTle
    // LineImage, BT_HTFrame, BT_QJFrame, EditWrod and DeleteTiTle.
    virtual void setEditingEnabled(bool enabled) = 0;
    virtual void setRerunEnabled(bool enabled) = 0;  // DOTiTle
    virtual bool pluginRemembered() const = 0;
    // The transport's start command.
    virtual void seekToStart() = 0;
};

class LiveDisplay {
public:
    LiveDisplay(MediaState& media, const document::TitleDocument& document,
                LiveDisplayWindow& window)
        : media_(media), document_(document), window_(window) {}

    void Follow_TiTleClick();

    LiveCompositor& compositor() { return compositor_; }
    bool liveOn() const { return compositor_.liveOn(); }

private:
    MediaState& media_;
    const document::TitleDocument& document_;
    LiveDisplayWindow& window_;
    LiveCompositor compositor_;
};

}  // namespace render
