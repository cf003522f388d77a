/*
 * Fills, overlays and copies pictures row by row through their row pointers. The two keyed writers
 * share one loop and differ only in how they store a byte, while the two block copies work out the
 * overlapping range first and then run without a test per pixel. Positions may be negative or
 * reach past the destination; sums with them are made in 64 bits so that they cannot overflow
 * before they are compared.
 */
#include "plugins/shared/picture_ops.h"

#include <algorithm>
#include <cstring>

#include "common/kernels/colour.h"

namespace caption_plugin {

namespace {

bool inside(const ImageView& picture, long long x, long long y) {
    return x >= 0 && y >= 0 && x < picture.width && y < picture.height;
}

}  // namespace

void FillColor(const ImageView& picture, platform::gdi::Color colour) {
    // The loop steps three bytes per pixel, which would run past the rows of an 8-bit picture.
    if (picture.empty() || picture.format != platform::gdi::PixelFormat::Bgr24) return;
    const common::kernels::Rgb rgb =
        common::kernels::resolveColour(static_cast<std::int32_t>(colour));
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* p = picture.row(y);
        for (int x = 0; x < picture.width; ++x, p += 3) {
            p[0] = rgb.blue;
            p[1] = rgb.green;
            p[2] = rgb.red;
        }
    }
}

void FillColorEx(const ImageView& picture, std::uint8_t value) {
    if (picture.empty()) return;
    // Counts the pixel bytes of a row in either format, so any padding after them is left alone.
    const auto bytes = static_cast<std::size_t>(picture.width) * bytesPerPixel(picture.format);
    for (int y = 0; y < picture.height; ++y) std::memset(picture.row(y), value, bytes);
}

namespace {

// Visits every source pixel that lands inside the destination with its
// first byte, the key being the first byte of the source's top-left pixel.
template <typename Put>
void overlayKeyed(const ConstImageView& source, const ImageView& destination, Point at,
                  const Put& put) {
    if (source.empty() || destination.empty()) return;
    const int bpp = bytesPerPixel(source.format);
    // In a 24-bit source only the blue byte is compared, so a pixel that differs from the corner
    // in red or green alone is still skipped.
    const std::uint8_t key = source.row(0)[0];
    for (int r = 0; r < source.height; ++r) {
        const long long y = static_cast<long long>(at.y) + r;
        if (y < 0 || y >= destination.height) continue;
        const std::uint8_t* from = source.row(r);
        for (int c = 0; c < source.width; ++c) {
            const long long x = static_cast<long long>(at.x) + c;
            const std::uint8_t value = from[c * bpp];
            // The destination is indexed by x alone, so it must have one byte per pixel whatever
            // the source's format.
            if (value != key && inside(destination, x, y))
                put(destination.row(static_cast<int>(y))[x], value);
        }
    }
}

}  // namespace

void WriteEx(const ConstImageView& source, const ImageView& destination, Point at) {
    overlayKeyed(source, destination, at, [](std::uint8_t& d, std::uint8_t v) { d = v; });
}

void WriteEx24(const ConstImageView& source, const ImageView& destination, Point at) {
    // OR keeps what earlier pictures left in the mask: 0x41 onto 0x80 gives 0xC1, and a 0 byte
    // changes nothing.
    overlayKeyed(source, destination, at, [](std::uint8_t& d, std::uint8_t v) { d |= v; });
}

void PICCopyEX(const ImageView& destination, const ConstImageView& source, int rows, int columns,
               Point at) {
    if (destination.empty() || source.empty() || destination.format != source.format) return;
    const int bpp = bytesPerPixel(source.format);
    // Source columns 0..columns-1 that land inside the destination.
    const long long first = std::max<long long>(0, -static_cast<long long>(at.x));
    // With at.x = -3, 10 columns asked, a source 8 wide and a destination 4 wide, first is 3 and
    // end is 7: source columns 3 to 6 go to columns 0 to 3.
    const long long end = std::min<long long>({static_cast<long long>(columns), source.width,
                                               static_cast<long long>(destination.width) - at.x});
    // Without this return a negative count would turn into a huge size_t in memcpy.
    if (first >= end) return;
    for (int r = 0; r < rows && r < source.height; ++r) {
        const long long y = static_cast<long long>(at.y) + r;
        if (y < 0 || y >= destination.height) continue;
        std::memcpy(destination.row(static_cast<int>(y)) + (at.x + first) * bpp,
                    source.row(r) + first * bpp, static_cast<std::size_t>(end - first) * bpp);
    }
}

void BlueBytes(const ConstImageView& source, const ImageView& destination, Point at) {
    // Clearing comes before the empty test, so an empty source still leaves a mask of zeros.
    FillColorEx(destination, 0);
    if (source.empty() || destination.empty()) return;
    // Source columns and rows that land inside the destination.
    const long long c0 = std::max<long long>(0, -static_cast<long long>(at.x));
    const long long c1 =
        std::min<long long>(source.width, static_cast<long long>(destination.width) - at.x);
    const long long r0 = std::max<long long>(0, -static_cast<long long>(at.y));
    const long long r1 =
        std::min<long long>(source.height, static_cast<long long>(destination.height) - at.y);
    // x and y count in the source. At (-2, 1), a 5 x 3 source and a 4 x 3 destination give columns
    // 2 to 4 of rows 0 and 1, stored in columns 0 to 2 of rows 1 and 2.
    for (long long y = r0; y < r1; ++y) {
        const std::uint8_t* from = source.row(static_cast<int>(y));
        std::uint8_t* to = destination.row(static_cast<int>(y + at.y)) + at.x;
        for (long long x = c0; x < c1; ++x) to[x] = from[3 * x];
    }
}

}  // namespace caption_plugin
