#pragma once

// Base band: a 24-bit band picture blended over the destination, every
// pixel (no key colour), with a weight that ramps linearly across the band:
// 'A' falls from alpha at the left column towards 0 at the right, 'B' rises
// from 0 towards alpha, 'C' and 'D' likewise from top to bottom, any other
// letter is alpha everywhere.  c' = (c (100 - weight) + s weight) div 100.

#include <cstdint>

#include "common/kernels/types.h"

namespace common::kernels {

void WriteBaseBMP(const ConstImageView& band, const ImageView& destination, Point at, char ramp,
                  std::uint8_t alpha);

}  // namespace common::kernels
