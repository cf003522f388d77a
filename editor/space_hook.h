#pragma once

#include <functional>

#include "platform/ui/message_hook.h"

// The application's message hook while no plug-in runs: in step mode a
// release of Space toggles play and stop, and brings the timing page of the
// selected recording mode to the front.
class SpaceHook {
public:
    struct Window {
        std::function<bool()> graphActive;
        std::function<bool()> stepMode;
        std::function<bool()> stepPlaying;
        std::function<void()> play;  // the play command
        std::function<void()> stop;  // the stop command
        std::function<bool()> karaokeModeSelected;
        std::function<bool()> dialogueModeSelected;
        std::function<void()> showKaraokePage;   // no-op when showing
        std::function<void()> showDialoguePage;  // no-op when showing
    };

    explicit SpaceHook(Window window) : window_(std::move(window)) {}

    // Returns true when the message was handled.  Held keys arrive here as
    // release/press pairs marked as auto-repeat; only a real release counts.
    bool operator()(const platform::ui::Message& message) const;

private:
    Window window_;
};

// The empty hook installed while a caption plug-in runs, so that Space does
// nothing in the plug-in's dialog.
inline bool Plugin(const platform::ui::Message&) { return false; }
