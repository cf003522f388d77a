#pragma once

#include "platform/gdi/color.h"
#include "platform/gdi/logical_font.h"
#include "plugins/engine/effect.h"

namespace karaoke {

// The button-face system colour: the line pictures' background, resolved
// to its RGB when they are filled.
inline constexpr platform::gdi::Color kButtonFace = 0xFF00000F;
// The colour the key starts from while the stroke is on: the button face
// taken as its bytes (red 15), which gives the key RGB(25, 10, 10).
inline constexpr platform::gdi::Color kStrokeKeyBase = kButtonFace;

// The key colour of one appearance of the caption: the forced colour, or
// the one near the stroke's stand-in, the gradient's middle or the font
// colour.  A black stroke becomes RGB(3, 3, 3), so that it never matches a
// key lifted from black.  Computed afresh by every render.
platform::gdi::Color captionKey(bool forced, platform::gdi::Color forcedColour,
                                const platform::gdi::Font& font, engine::TAAEffect& effect);

}  // namespace karaoke
