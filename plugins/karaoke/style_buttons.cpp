/*
 * Ties four buttons to free functions that work on the form's state, each run inside the form's
 * handle().
 */
#include "plugins/karaoke/style_buttons.h"

#include <QPushButton>

#include "plugins/karaoke/caption_form.h"
#include "plugins/karaoke/karaoke_autogen.h"
#include "plugins/karaoke/karaoke_batch.h"
#include "plugins/karaoke/karaoke_style.h"
#include "plugins/shared/form_dialog.h"

namespace karaoke {

namespace {

// The handler is copied into the connection, and the form is its context object, so Qt drops the
// connection when the form is destroyed.
template <typename Handler>
void onClick(TCaptionForm& form, QPushButton* button, Handler handler) {
    QObject::connect(button, &QPushButton::clicked, &form,
                     [&form, handler] { form.handle([&] { handler(form.state()); }); });
}

}  // namespace

void bindStyleButtons(TCaptionForm& form) {
    onClick(form, form.SaveStyle, [](KaraokeState& s) { SaveStyleClick(s); });
    onClick(form, form.LoadStyle, [](KaraokeState& s) { LoadStyleClick(s); });
    onClick(form, form.ZalvoCreate, [](KaraokeState& s) { ZalvoCreateClick(s); });
    // This handler needs the form as well as the state, because showBusy and accept() act on the
    // dialog itself.
    onClick(form, form.WriteTiTle, [&form](KaraokeState& s) {
        const auto busy = [&form](bool on) { caption_plugin::showBusy(&form, on); };
        if (WriteTiTleClick(s, busy) == BatchEnd::Close) form.accept();
    });
}

}  // namespace karaoke
