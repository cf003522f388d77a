#pragma once

// Colour-key copy: the source's pixels, except those equal to its top-left
// pixel, laid over the destination with a constant opacity.  Both pictures
// are 24-bit; the source's pixel (j, i) lands on at + (j, i) and is drawn only
// inside the destination.  Arithmetic per byte, c destination, s source:
// c' = ((100 - alpha) c + alpha s) div 100.

#include <cstdint>

#include "common/kernels/types.h"

namespace common::kernels {

// Returns true.
bool WriteBmp(const ConstImageView& source, const ImageView& destination, Point at,
              std::uint8_t alpha);

// As WriteBmp, with edge flag 'A' fading near the frame borders along `axis`
// (0: left and right, 1: top and bottom): with D = alpha / 2, the opacity
// within D pixels of a border is twice the distance to it.  Any other flag
// or axis draws without fade.  Returns true.
bool WriteBmpEx(const ConstImageView& source, const ImageView& destination, Point at,
                std::uint8_t alpha, std::uint8_t axis, char edgeFlag);

}  // namespace common::kernels
