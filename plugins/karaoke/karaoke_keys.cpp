/*
 * Picks the colour from which a caption's key is derived, the stroke taking precedence over the
 * gradient and the gradient over the plain font colour.
 */
#include "plugins/karaoke/karaoke_keys.h"

#include "plugins/shared/key_colour.h"

namespace karaoke {

platform::gdi::Color captionKey(bool forced, platform::gdi::Color forcedColour,
                                const platform::gdi::Font& font, engine::TAAEffect& effect) {
    platform::gdi::Color base = font.color;
    if (effect.Path().Enabled())
        base = kStrokeKeyBase;
    else if (effect.Gradual().Enabled())
        base = caption_plugin::gradientMidColour(effect.Gradual().StartColor(),
                                                 effect.Gradual().EndColor());
    // This changes the caller's effect, so the key must be computed before the text is drawn.
    if (effect.Path().Enabled() && effect.Path().GetColor() == 0)
        effect.Path().SetColor(platform::gdi::rgb(3, 3, 3));
    return caption_plugin::keyColour(forced, forcedColour, base);
}

}  // namespace karaoke
