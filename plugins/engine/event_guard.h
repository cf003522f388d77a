#pragma once

#include "plugins/engine/engine_error.h"

class QWidget;

namespace engine {

// Shows the error being handled in a warning box over `owner`'s window,
// titled with its window title, as the class library's default handler
// showed an error that left an event handler.  Call inside a catch block;
// throws nothing.
void ReportEventError(QWidget* owner) noexcept;

// Runs an event handler of the engine's widgets so that no error reaches
// Qt's event loop (which would end the program): an error is reported by
// ReportEventError and the handler simply ends.
template <typename Handler>
void GuardEvent(QWidget* owner, Handler&& handler) noexcept {
    try {
        handler();
    } catch (...) {
        ReportEventError(owner);
    }
}

}  // namespace engine
