#pragma once

#include <functional>

#include "platform/gdi/logical_font.h"
#include "plugins/engine/effect.h"

class QWidget;

namespace engine {

class TAAFontDlg;

// The font-effect dialog as its owners use it: it keeps a font and an
// effect between runs and lets the user change both in the form
// TAAFontDlg, which exists only while Execute runs.  UI thread only.
class TAAFontDialog {
public:
    using TNotifyEvent = std::function<void(TAAFontDialog& sender)>;

    TAAFontDialog();
    TAAFontDialog(const TAAFontDialog&) = delete;
    TAAFontDialog& operator=(const TAAFontDialog&) = delete;

    TAAEffect& Effect() { return effect_; }
    const TAAEffect& Effect() const { return effect_; }
    void SetEffect(const TAAEffect& effect) { effect_.Assign(effect); }
    const platform::gdi::Font& Font() const { return font_; }
    void SetFont(const platform::gdi::Font& font) { font_ = font; }
    // Copies another dialog's font and effect.
    void Assign(const TAAFontDialog& source);

    bool AllowChangeFont = true;
    bool ShowOtherGroup = true;
    bool ShowPathGroup = true;
    bool ShowShadowGroup = true;
    TNotifyEvent OnShow;   // the form is loaded and about to show
    TNotifyEvent OnClose;  // the form has closed

    // Runs the form modally over `parent`; true for OK, which copies the
    // form's effect (and, when font changes are allowed, its font) back.
    // A cancelled run changes nothing.
    bool Execute(QWidget* parent = nullptr);

    // The form while Execute runs it, else nullptr.
    TAAFontDlg* Form() const { return form_; }

private:
    TAAEffect effect_;
    platform::gdi::Font font_;
    TAAFontDlg* form_ = nullptr;
};

}  // namespace engine
