/*
 * Drives the text-effect engine in two steps. measure() runs it on an empty bitmap to get the
 * text's box, and draw() runs it on the caption picture and then extracts the masks. Between the
 * two, the caller has to size and fill pictures.caption.
 */
#include "plugins/rolling/rolling_renderer.h"

#include "plugins/shared/effect_engine.h"
#include "plugins/shared/picture_ops.h"

namespace rolling {

using platform::gdi::PixelFormat;

using Engine = caption_plugin::EffectEngine;

bool EngineRollingRenderer::measure(const platform::gdi::Font& font,
                                    const engine::TAAEffect& effect, const std::string& textGbk,
                                    platform::gdi::TextSize& size) {
    Bitmap scratch;
    Engine e(&scratch, font, effect);
    return e.fontEx.TryTextExtent(textGbk, size) == engine::TAAStatus::Ok;
}

bool EngineRollingRenderer::draw(const platform::gdi::Font& font, const engine::TAAEffect& effect,
                                 const std::string& textGbk, RollingPictures& pictures) {
    Engine e(&pictures.caption, font, effect);
    if (e.fontEx.TryDrawEffectText(0, 0, textGbk) != engine::TAAStatus::Ok) return false;
    // The masks take the caption picture's size, so one position serves both picture and mask.
    const int w = pictures.caption.width(), h = pictures.caption.height();
    const engine::TAAPoint origin = e.fontEx.TextOrigin();
    const caption_plugin::Point at{origin.x, origin.y};

    pictures.textMask.reset(w, h, PixelFormat::Gray8);
    caption_plugin::BlueBytes(e.fontEx.TextMask().view(), pictures.textMask.view(), at);
    // Runs after the text mask is laid, on the same picture, so that the outline counts as caption
    // too.
    if (effect.Path().Enabled())
        caption_plugin::WriteEx24(e.fontEx.StrokeMask().view(), pictures.textMask.view(), at);

    // Without a shadow the mask stays as the caller left it, 0 x 0 after resetCaptionPictures().
    if (effect.Shadow().Enabled()) {
        pictures.shadowMask.reset(w, h, PixelFormat::Gray8);
        caption_plugin::BlueBytes(e.fontEx.ShadowMask().view(), pictures.shadowMask.view(), at);
    }
    return true;
}

}  // namespace rolling
