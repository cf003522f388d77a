#pragma once

// How a caption dialog tells the user why it stopped: a warning box
// without a title.

#include "platform/ui/dialogs.h"

namespace caption_plugin {

// Shows `text` (UTF-8) and answers false, for a caller that gives up there:
// `return warn(kWriteFailedText);`.
inline bool warn(const char* text) {
    platform::ui::dialogs().warning("", text);
    return false;
}

}  // namespace caption_plugin
