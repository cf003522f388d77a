#include "plugins/engine/event_guard.h"

#include <QWidget>
#include <string>

#include "platform/ui/dialogs.h"

namespace engine {

void ReportEventError(QWidget* owner) noexcept {
    try {
        // The message of the error as the engine reports it.
        std::string text = StatusText(TAAStatus::Failed);
        try {
            detail::rethrowAsEngineError();
        } catch (const EEngineError& e) {
            text = e.what();
        }
        std::string caption;
        if (owner && owner->window()) caption = owner->window()->windowTitle().toStdString();
        platform::ui::dialogs().warning(caption, text);
    } catch (...) {
        // Not even the box could be shown: the handler ends quietly.
    }
}

}  // namespace engine
