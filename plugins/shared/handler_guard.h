#pragma once

// Qt cannot carry an exception out of an event handler, but the exports
// must report one as a failure.  A dialog runs each handler through its
// HandlerGuard: the first exception is kept and the dialog is closed; once
// the modal loop has ended the dialog rethrows it from runModal, where
// PICGetCaption catches it.

#include <QDialog>
#include <exception>
#include <utility>

namespace caption_plugin {

class HandlerGuard {
public:
    explicit HandlerGuard(QDialog* dialog) : dialog_(dialog) {}

    // Runs `handler`; an exception closes the dialog and is kept.
    template <typename Handler>
    void run(Handler&& handler) noexcept {
        if (error_) return;  // the dialog is closing; no handler runs after a failure
        try {
            std::forward<Handler>(handler)();
        } catch (...) {
            error_ = std::current_exception();
            dialog_->reject();
        }
    }

    bool failed() const { return static_cast<bool>(error_); }
    void rethrowIfFailed() const {
        if (error_) std::rethrow_exception(error_);
    }

private:
    QDialog* dialog_;
    std::exception_ptr error_;
};

}  // namespace caption_plugin
