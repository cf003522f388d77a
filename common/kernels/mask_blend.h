#pragma once

// Mask blend: the source laid over the destination through an 8-bit mask of
// the same size, with a percentage opacity; source pixels equal to its
// top-left pixel are skipped.  Per pixel with m the mask byte:
// o = (alpha m) >> 8 (so at most 99), c' = (c (100 - o) + s o) div 100.
// Pixels outside the destination or the mask are not drawn.

#include <cstdint>

#include "common/kernels/types.h"

namespace common::kernels {

void Blend(const ConstImageView& source, const ImageView& destination, const ConstImageView& mask,
           Point at, std::uint8_t alpha);

// Edge flag 'B': exactly Blend.  'A': near the frame borders along `axis`
// (0: left and right, 1: top and bottom), within D = alpha / 2 pixels,
// o = (2 distance m) >> 8.  Any other flag draws nothing.
void BlendEx(const ConstImageView& source, const ImageView& destination, const ConstImageView& mask,
             Point at, std::uint8_t alpha, std::uint8_t axis, char edgeFlag);

}  // namespace common::kernels
