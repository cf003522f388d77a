/*
 * Runs the form around a stored font and effect: Execute loads them into a TAAFontDlg on the
 * stack, lets the owner's callbacks adjust it, and copies the result back only after OK.
 */
#include "plugins/engine/font_dialog.h"

#include <QGroupBox>
#include <QPushButton>

#include "platform/text/gbk.h"
#include "plugins/engine/font_dlg.h"

namespace engine {

namespace {

platform::gdi::Font defaultFont() {
    platform::gdi::Font font;
    font.logical.faceName = platform::text::utf8ToGbk("宋体");
    font.setSizePoints(9);
    font.logical.charset = platform::gdi::kGb2312Charset;
    return font;
}

}  // namespace

TAAFontDialog::TAAFontDialog() : font_(defaultFont()) {}

void TAAFontDialog::Assign(const TAAFontDialog& source) {
    if (&source == this) return;
    font_ = source.font_;
    effect_.Assign(source.effect_);
}

bool TAAFontDialog::Execute(QWidget* parent) {
    TAAFontDlg form(parent);
    // Form() must never outlive the form. The guard is declared after the form, so it is destroyed
    // first and clears form_ even when a callback throws; OnClose still sees a live form.
    form_ = &form;
    struct Forget {
        TAAFontDlg*& form;
        ~Forget() { form = nullptr; }
    } forget{form_};

    if (!ShowOtherGroup) form.gbOther->hide();
    if (!ShowPathGroup) form.gbPath->hide();
    if (!ShowShadowGroup) form.gbShadow->hide();
    form.SetEffect(effect_);
    form.btnFont->show();
    if (AllowChangeFont) form.SetPreviewFont(font_);
    if (OnShow) OnShow(*this);
    const bool ok = form.exec() == QDialog::Accepted;
    if (ok) {
        effect_.Assign(form.Effect());
        if (AllowChangeFont) font_ = form.PreviewFont();
    }
    if (OnClose) OnClose(*this);
    return ok;
}

}  // namespace engine
