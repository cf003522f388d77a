/*
 * Turns a real release of Space into play or stop; other messages return false before any command
 * runs.
 */
#include "editor/space_hook.h"

using platform::ui::kKeyReleaseBit;
using platform::ui::kVirtualKeySpace;

bool SpaceHook::operator()(const platform::ui::Message& message) const {
    if (message.wParam != kVirtualKeySpace || (message.lParam & kKeyReleaseBit) == 0 ||
        message.autoRepeat)
        return false;
    if (!window_.graphActive() || !window_.stepMode()) return false;
    if (window_.stepPlaying())
        window_.stop();
    else
        window_.play();
    // The page is raised after a stop as well as after a play.
    if (window_.karaokeModeSelected()) window_.showKaraokePage();
    if (window_.dialogueModeSelected()) window_.showDialoguePage();
    return true;
}
