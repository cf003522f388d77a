#pragma once

// Small picture operations the caption plug-ins build their pictures with,
// beside the compositing kernels of common/.  All clip to the pictures they
// are given and do nothing for an empty one.

#include <cstdint>

#include "common/kernels/types.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/color.h"

namespace caption_plugin {

using common::kernels::Point;
using platform::gdi::ConstImageView;
using platform::gdi::ImageView;

// Whether two pictures have one width and one height, whatever their formats.
inline bool sameSize(const platform::gdi::Bitmap& a, const platform::gdi::Bitmap& b) {
    return a.width() == b.width() && a.height() == b.height();
}

// Every pixel of a 24-bit picture becomes the colour (0x00BBGGRR; a system
// colour is resolved to its RGB).
void FillColor(const ImageView& picture, platform::gdi::Color colour);
// Every byte of an 8-bit picture becomes `value`.
void FillColorEx(const ImageView& picture, std::uint8_t value);

// 8-bit onto 8-bit: every source byte that differs from the source's first
// byte replaces the destination byte at `at` + (column, row).
void WriteEx(const ConstImageView& source, const ImageView& destination, Point at);

// A 24-bit coverage picture onto an 8-bit mask: the key is the blue byte of
// the source's top-left pixel; every pixel whose blue byte differs ORs that
// byte into the destination byte at `at` + (column, row).
void WriteEx24(const ConstImageView& source, const ImageView& destination, Point at);

// `rows` rows of `columns` pixels from the source's top-left corner to the
// destination at `at` (both of one format).
void PICCopyEX(const ImageView& destination, const ConstImageView& source, int rows, int columns,
               Point at);

// An 8-bit picture of the blue bytes of a 24-bit one: the destination is
// cleared, then the source's pixel (column, row) gives the byte at `at` +
// (column, row) where that lies inside it.
void BlueBytes(const ConstImageView& source, const ImageView& destination, Point at = {0, 0});

}  // namespace caption_plugin
