#pragma once

// The parts of a caption dialog that every plug-in's form has alike: its
// view for the exports, and the busy state while it writes a stream.

#include <QApplication>
#include <QDialog>
#include <memory>

#include "plugins/shared/caption_exports.h"

namespace caption_plugin {

// A form as the exports see it.  `Form` is a QDialog whose state() holds
// the host's `params`, the `captionReady` flag and the `result`, and whose
// guard() is the HandlerGuard its handlers run through.
template <typename Form>
class FormCaptionDialog : public CaptionDialog {
public:
    FormCaptionDialog() : form_(std::make_unique<Form>()) {}
    void setParams(const common::PicCaptionParams& params) override {
        form_->state().params = params;
    }
    void runModal() override {
        form_->exec();
        form_->guard().rethrowIfFailed();
    }
    bool captionReady() const override { return form_->state().captionReady; }
    const common::PicCaptionResult& result() const override { return form_->state().result; }

private:
    std::unique_ptr<Form> form_;
};

// Busy: the form disabled and the hourglass cursor shown; not busy: the
// cursor restored and the form enabled again.  Calls pair up.
inline void showBusy(QWidget* form, bool busy) {
    if (busy) {
        form->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
        form->setEnabled(true);
    }
}

// Runs `work` with the form shown busy, restored on every way out.
template <typename Work>
void whileBusy(QWidget* form, Work&& work) {
    showBusy(form, true);
    struct Restore {
        QWidget* form;
        ~Restore() { showBusy(form, false); }
    } restore{form};
    work();
}

}  // namespace caption_plugin
