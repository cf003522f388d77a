#pragma once

// The skeleton of every caption plug-in's modal dialog TCaptionForm, a thin
// view over the plug-in's state: a fixed-size dialog named "CaptionForm"
// that owns its prompt, its renderer, the state made from both and the
// guard its handlers run through.  A control forwards its event through
// handle(), which runs the state's handler and then shows the state again;
// an exception closes the dialog and comes out of runModal for the export
// to report.  The first show copies the editor's frame into the preview,
// fitted to the frame; Explorer shows the preview at full size, where a
// click picks the forced key colour; OK writes the stream with the form
// busy and closes it.
//
// `State` is made from (Prompt&, Renderer&) and has FormShow(), FormClose(),
// btn_okClick(), PickKeyColour(Color), frameWidth(), frameHeight(), the
// `captionReady` flag and the picture `pictures.preview`.  A plug-in's form
// derives from CaptionForm, builds and binds its controls in its own
// constructor and shows the state in refresh().  UI thread only.

#include <QDialog>
#include <QLabel>

#include "platform/gdi/color.h"
#include "plugins/shared/form_dialog.h"
#include "plugins/shared/form_widgets.h"
#include "plugins/shared/handler_guard.h"
#include "plugins/shared/image_form.h"

namespace caption_plugin {

template <typename State, typename Prompt, typename Renderer>
class CaptionForm : public QDialog {
public:
    State& state() { return state_; }
    HandlerGuard& guard() { return guard_; }

    // Shows the state in the controls (no handler runs).
    virtual void refresh() = 0;

    // Runs `handler` through the guard, then shows the state again.
    template <typename Handler>
    void handle(Handler&& handler) {
        guard_.run([&] {
            handler();
            refresh();
        });
    }

    void ExplorerClick() {
        TImageForm viewer(this, state_.pictures.preview.view(),
                          [this](platform::gdi::Color colour) {
                              state_.PickKeyColour(colour);
                              refresh();
                          });
        viewer.exec();
    }

    // The stream is written only when a caption is ready; the form closes
    // in every case.
    void btn_okClick() {
        if (state_.captionReady) whileBusy(this, [this] { state_.btn_okClick(); });
        accept();
    }

    QLabel* PICImage;  // the preview (previewPicture)

protected:
    CaptionForm(QWidget* parent, const char* titleUtf8, int width, int height)
        : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
          prompt_(this),
          state_(prompt_, renderer_),
          guard_(this) {
        setObjectName("CaptionForm");
        setWindowTitle(QString::fromUtf8(titleUtf8));
        setFixedSize(width, height);
        PICImage = previewPicture(this);
    }
    ~CaptionForm() override { state_.FormClose(); }

    // A check box's toggle, by the user or by a programmatic change outside
    // refresh(), runs the state's handler.
    void bindCheck(QCheckBox* box, void (State::*click)(bool)) {
        connect(box, &QCheckBox::toggled, this,
                [this, click](bool checked) { handle([&] { (state_.*click)(checked); }); });
    }
    // A button's click runs the state's handler.
    void bindClick(QPushButton* button, void (State::*click)()) {
        connect(button, &QPushButton::clicked, this,
                [this, click] { handle([&] { (state_.*click)(); }); });
    }

    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        if (shown_) return;
        shown_ = true;
        handle([&] {
            state_.FormShow();
            placePreview(PICImage, state_.frameWidth(), state_.frameHeight());
        });
    }

private:
    // Made in this order: the state holds the prompt and the renderer.
    Prompt prompt_;
    Renderer renderer_;

protected:
    State state_;
    HandlerGuard guard_;

private:
    bool shown_ = false;
};

}  // namespace caption_plugin
