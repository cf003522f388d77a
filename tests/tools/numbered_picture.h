#pragma once

#include "platform/gdi/bitmap.h"

namespace tools_tests {

// A picture showing `number` the way the generated clips do (a 4 x 4 grid of
// black or white cells, bit 0 top left), so fixtures::readFrameNumber reads it.
inline platform::gdi::Bitmap numberedPicture(int width, int height, int number) {
    platform::gdi::Bitmap picture(width, height, platform::gdi::PixelFormat::Bgr24);
    const int cellW = (width + 3) / 4, cellH = (height + 3) / 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int bit = (y / cellH) * 4 + x / cellW;
            const std::uint8_t value = ((number >> bit) & 1) ? 220 : 30;
            std::uint8_t* pixel = picture.row(y) + 3 * x;
            pixel[0] = pixel[1] = pixel[2] = value;
        }
    return picture;
}

}  // namespace tools_tests
