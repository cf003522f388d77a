#pragma once

#include "platform/gdi/color.h"
#include "platform/gdi/logical_font.h"
#include "plugins/engine/effect.h"

namespace karaoke {

// The button-face system colour that the key starts from while the stroke
// is on; taken as its bytes (red 15), it gives the key RGB(25, 10, 10).
inline constexpr platform::gdi::Color kStrokeKeyBase = 0xFF00000F;

// The key colour of one appearance of the caption: the forced colour, or
// the one near the stroke's stand-in, the gradient's middle or the font
// colour.  A black stroke becomes RGB(3, 3, 3), so that it never matches a
// key lifted from black.  Computed afresh by every render.
platform::gdi::Color captionKey(bool forced, platform::gdi::Color forcedColour,
                                const platform::gdi::Font& font, engine::TAAEffect& effect);

}  // namespace karaoke
