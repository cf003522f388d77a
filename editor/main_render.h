#pragma once

#include "editor/render/live_display.h"

class TMain;

// The main window's live-title side: the live-display command joined to
// its menu item, the grabber and the controls it takes away while titles
// play.  UI thread, except the compositor's compose.
class MainRender : public render::LiveDisplayWindow {
public:
    explicit MainRender(TMain& window);

    render::LiveDisplay display;

    // LiveDisplayWindow, on the window.
    bool graphActive() const override;
    void setGrabFrames(bool on) override;
    void setFollowMark(bool marked) override;
    void setEditingEnabled(bool enabled) override;
    void setRerunEnabled(bool enabled) override;
    bool pluginRemembered() const override;
    void seekToStart() override;

private:
    TMain& window_;
};
