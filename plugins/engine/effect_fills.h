#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/color.h"
#include "plugins/engine/effect.h"
#include "plugins/engine/random.h"

namespace engine {

// The pictures text is filled through: each sizes `fill` to width x height
// as a 24-bit picture and paints it.

// A ramp from one colour to the other across the width (left-right and
// centre-left-right styles) or the height; the centre styles mirror the
// first half so that both ends carry the end colour.
void gradientFill(platform::gdi::Bitmap& fill, int width, int height, const TAAGradual& gradual);

// The font colour with independent noise of up to +-noise/2 on every channel.
void noiseFill(platform::gdi::Bitmap& fill, int width, int height, Color fontColor, int noise,
               Random& random);

// Adds noise of up to +-noise/2 to every byte of a fill.
void addNoise(platform::gdi::Bitmap& fill, int noise, Random& random);

// The font colour with the texture's picture drawn over it in the texture's mode.
void textureFill(platform::gdi::Bitmap& fill, int width, int height, Color fontColor,
                 const TAATexture& texture);

}  // namespace engine
