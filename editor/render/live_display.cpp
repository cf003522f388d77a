/*
 * Toggles live titles. In audio mode it only turns them off; while they are on, it hands grabbing
 * and editing back; otherwise it loads the table and, if that succeeds, locks those controls.
 */
#include "editor/render/live_display.h"

#include "platform/ui/dialogs.h"

namespace render {

void LiveDisplay::Follow_TiTleClick() {
    if (!window_.graphActive()) return;
    if (media_.AudioMode) {
        window_.setGrabFrames(false);
        window_.setFollowMark(false);
        compositor_.switchOff();
        return;
    }
    if (compositor_.liveOn()) {
        window_.setGrabFrames(true);
        window_.setFollowMark(false);
        compositor_.switchOff();
        window_.setEditingEnabled(true);
        window_.setRerunEnabled(window_.pluginRemembered());
        return;
    }
    // Loading comes first, so a failure returns before any control of the window has changed.
    if (!compositor_.InitTiTle(document_, media_.FrameTime)) {
        platform::ui::dialogs().warning("", "字幕初始化不成功！");
        return;
    }
    window_.setGrabFrames(false);
    window_.setFollowMark(true);
    compositor_.switchOn();
    window_.setEditingEnabled(false);
    window_.setRerunEnabled(false);
    window_.seekToStart();
    media_.StepPlaying = false;
}

}  // namespace render
