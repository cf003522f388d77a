#pragma once

// Shadow blend: a colour laid over the destination through an 8-bit shadow
// mask at at + (shadowX, shadowY), with opacity 0..100.  With
// k = (opacity << 8) div 100 and w = (m k) >> 8: w 0 leaves the pixel, w 255
// paints the colour exactly, otherwise c' = c + floor((C - c) w / 256).
// The colour is a colour value (colour.h).  No key colour.

#include <cstdint>

#include "common/kernels/types.h"

namespace common::kernels {

void BlendShadow(int shadowX, int shadowY, std::int32_t shadowColour, std::uint8_t opacity,
                 const ConstImageView& shadowMask, const ImageView& destination, Point at);

// As BlendShadow, with edge flag 'A' fading near the frame borders along
// `axis`: within D = opacity / 2 pixels of a border, w = (5 distance m) >> 8.
// The mask's visited rows and columns are first clipped as if it lay at
// `at` itself, without the shadow offsets.
void BlendShadowEx(int shadowX, int shadowY, std::int32_t shadowColour, std::uint8_t opacity,
                   const ConstImageView& shadowMask, const ImageView& destination, Point at,
                   std::uint8_t axis, char edgeFlag);

}  // namespace common::kernels
