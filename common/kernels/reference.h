#pragma once

// Plain forms of the pixel kernels, one pixel at a time with its bounds
// tested, written straight from the arithmetic.  Tests check the fast
// kernels against them byte for byte.

#include <cstdint>

#include "common/kernels/types.h"

namespace common::kernels::reference {

bool WriteBmp(const ConstImageView& source, const ImageView& destination, Point at,
              std::uint8_t alpha);
void Blend(const ConstImageView& source, const ImageView& destination, const ConstImageView& mask,
           Point at, std::uint8_t alpha);
void BlendShadow(int shadowX, int shadowY, std::int32_t shadowColour, std::uint8_t opacity,
                 const ConstImageView& shadowMask, const ImageView& destination, Point at);
void WriteBaseBMP(const ConstImageView& band, const ImageView& destination, Point at, char ramp,
                  std::uint8_t alpha);
bool WriteBmpEx(const ConstImageView& source, const ImageView& destination, Point at,
                std::uint8_t alpha, std::uint8_t axis, char edgeFlag);
void BlendEx(const ConstImageView& source, const ImageView& destination, const ConstImageView& mask,
             Point at, std::uint8_t alpha, std::uint8_t axis, char edgeFlag);
void BlendShadowEx(int shadowX, int shadowY, std::int32_t shadowColour, std::uint8_t opacity,
                   const ConstImageView& shadowMask, const ImageView& destination, Point at,
                   std::uint8_t axis, char edgeFlag);

}  // namespace common::kernels::reference
