#pragma once

// Rectangle copies, clipped to the pictures they touch.

#include <cstdint>

#include "common/kernels/types.h"
#include "common/picture_record.h"

namespace common::kernels {

// The width x height rectangle at `at` of `source` replaces the same
// rectangle of `destination`; both of one pixel format.
void PICCopy(const ImageView& destination, const ConstImageView& source, Point at, int width,
             int height);

// Inside one picture: the width x height rectangle at `source` is copied to
// `destination` row by row from the top, each row as if through a buffer.
void ImageCopyRect(Point destination, Point source, const ImageView& picture, int width,
                   int height);

// The two halves of a packed source point: low and high 16 bits, unsigned.
inline std::uint32_t GetX(std::int32_t packed) {
    return static_cast<std::uint32_t>(packed) & 0xFFFF;
}
inline std::uint32_t GetY(std::int32_t packed) { return static_cast<std::uint32_t>(packed) >> 16; }

// A type 'F' record's move on working copies of its pictures: the rectangle
// areaWidth x areaHeight at the packed source point goes to (pointX, pointY)
// and the rectangle beside it follows.  Sub-kind 'A' moves the mask too,
// 'C' the mask and the shadow mask, 'B' only the image.
void Copy_F(const PicFrameRecord& record, const ImageView& image, const ImageView& mask,
            const ImageView& shadowMask);

}  // namespace common::kernels
