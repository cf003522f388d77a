/*
 * Builds the starting font and runs the font-effect dialog on copies of the caller's choices,
 * writing font and effect back only after a confirmed run without an error.
 */
#include "plugins/shared/font_prompt.h"

#include "platform/text/gbk.h"
#include "plugins/engine/engine_error.h"
#include "plugins/shared/warning.h"

namespace caption_plugin {

platform::gdi::Font captionFont(int points, platform::gdi::Color colour) {
    platform::gdi::Font font;
    font.logical.faceName = platform::text::utf8ToGbk("黑体");
    font.logical.charset = platform::gdi::kGb2312Charset;
    font.setSizePoints(points);
    font.color = colour;
    return font;
}

bool FontDialogPrompt::chooseFontEffect(platform::gdi::Font& font, engine::TAAEffect& effect) {
    bool confirmed = false;
    // `confirmed` stays false unless Execute returns true, and the status is tested first so that
    // a failure warns while a plain cancel stays silent.
    const engine::TAAStatus status = engine::Guarded([&] {
        dialog_.SetFont(font);
        dialog_.SetEffect(effect);
        confirmed = dialog_.Execute(owner_);
    });
    if (status != engine::TAAStatus::Ok) return warn(kFontDialogFailedText);
    if (!confirmed) return false;
    font = dialog_.Font();
    effect.Assign(dialog_.Effect());
    return true;
}

}  // namespace caption_plugin
