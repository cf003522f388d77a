#pragma once

// The text-effect engine as the caption plug-ins draw with it: on a canvas
// of one picture, with a font and an effect, at its highest quality and
// with a clear brush, so that what the picture holds stays behind the text.

#include "platform/gdi/bitmap.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/logical_font.h"
#include "plugins/engine/aa_font.h"
#include "plugins/engine/effect.h"

namespace caption_plugin {

struct EffectEngine {
    // `picture` outlives the engine.
    EffectEngine(platform::gdi::Bitmap* picture, const platform::gdi::Font& font,
                 const engine::TAAEffect& effect)
        : fontEx(&canvas) {
        canvas.bitmap = picture;
        canvas.font = font;
        canvas.brush.style = platform::gdi::BrushStyle::Clear;
        fontEx.Effect().Assign(effect);
        fontEx.SetQuality(engine::aqHigh);
    }
    EffectEngine(const EffectEngine&) = delete;
    EffectEngine& operator=(const EffectEngine&) = delete;

    platform::gdi::Canvas canvas;
    engine::TAAFontEx fontEx;  // draws on `canvas`
};

}  // namespace caption_plugin
