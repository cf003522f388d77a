#pragma once

// How a caption dialog asks the user for a font and its effects: through
// the font-effect dialog AAFontDialog1 it owns, or, in tests, a script; and
// the font it starts from.

#include "platform/gdi/color.h"
#include "platform/gdi/logical_font.h"
#include "plugins/engine/effect.h"
#include "plugins/engine/font_dialog.h"

class QWidget;

namespace caption_plugin {

class FontEffectPrompt {
public:
    virtual ~FontEffectPrompt() = default;
    // Starts from `font` and `effect`; false when cancelled (both untouched),
    // true with both updated.
    virtual bool chooseFontEffect(platform::gdi::Font& font, engine::TAAEffect& effect) = 0;
};

// 黑体 in the GB2312 character set at `points`, in `colour`.
platform::gdi::Font captionFont(int points, platform::gdi::Color colour);

inline constexpr const char* kFontDialogFailedText = "字体特效设置窗口出错！";

// The font-effect dialog run over `owner`.  A failure inside it (an
// allocation, a font that cannot be opened) is told with
// "字体特效设置窗口出错！" and counts as a cancel.
class FontDialogPrompt : public FontEffectPrompt {
public:
    explicit FontDialogPrompt(QWidget* owner) : owner_(owner) { dialog_.AllowChangeFont = true; }
    bool chooseFontEffect(platform::gdi::Font& font, engine::TAAEffect& effect) override;

private:
    QWidget* owner_;
    engine::TAAFontDialog dialog_;
};

}  // namespace caption_plugin
