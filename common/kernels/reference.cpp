/*
 * Computes the kernels' results one pixel at a time, with a bounds test for every pixel instead of
 * clipped runs. Each drawing function checks the formats, loops over its picture, maps the pixel
 * to a frame position and skips it when it falls outside; the source blends also skip the key
 * colour. The plain functions visit the whole picture, while the Ex ones visit a range cut by
 * exRange and let faded replace the factor near the borders. Frames are changed in place and
 * nothing is kept between calls.
 */
#include "common/kernels/reference.h"

#include "common/kernels/colour.h"

namespace common::kernels::reference {

namespace {

using std::int64_t;
using std::uint8_t;

// Takes 64-bit positions so that callers can test a sum of int offsets before narrowing it; the
// casts to int that follow rely on this test having passed.
bool inside(const ImageView& frame, int64_t x, int64_t y) {
    return x >= 0 && x <= frame.width - 1 && y >= 0 && y <= frame.height - 1;
}

bool usable(const ConstImageView& v, platform::gdi::PixelFormat format) {
    // Emptiness has to be ruled out here because isKey reads pixel (0, 0) and WriteBaseBMP divides
    // by the band's sides.
    return !v.empty() && v.format == format;
}
bool usable24(const ConstImageView& v) { return usable(v, platform::gdi::PixelFormat::Bgr24); }
bool usable8(const ConstImageView& v) { return usable(v, platform::gdi::PixelFormat::Gray8); }

// The match is exact on all three bytes, so a source of one single colour draws nothing.
bool isKey(const ConstImageView& source, const uint8_t* s) {
    const uint8_t* key = source.pixel(0, 0);
    return s[0] == key[0] && s[1] == key[1] && s[2] == key[2];
}

// The mask byte of source pixel (j, i), or nullptr where the mask has none.
const uint8_t* maskAt(const ConstImageView& mask, int j, int i) {
    // Only the upper ends are tested, since callers pass indices that start at zero or above.
    if (j >= mask.width || i >= mask.height) return nullptr;
    return mask.pixel(j, i);
}

// The fade factor of the Ex kernels at `position` of a frame side of `size`.
int faded(int factor, int64_t position, int size, int reach, int scale) {
    if (position <= reach) factor = static_cast<int>(scale * position);
    // This test comes second so that the far border wins where the zones overlap: with size 20,
    // reach 15 and scale 2, position 10 first gets 20 and then 2 * 9 = 18.
    if (position >= size - 1 - reach) factor = static_cast<int>(scale * (size - 1 - position));
    return factor;
}

void blendPixel(uint8_t* d, const uint8_t* s, int m, int factor) {
    // Factor 80 with mask byte 255 gives o = 79 and t = 21, so 200 under a source byte of 100
    // becomes (200 * 21 + 100 * 79) / 100 = 121. Both weights are bytes, which matters once o
    // passes 100: o = 254 makes t wrap to 102.
    const uint8_t o = static_cast<uint8_t>((factor * m) >> 8);
    const uint8_t t = static_cast<uint8_t>(100 - o);
    for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((unsigned{d[c]} * t + s[c] * o) / 100);
}

// Unlike blendPixel this works in signed ints, so above 100 percent the destination's weight turns
// negative. The division rounds toward zero and the cast keeps the low byte: at 150 percent, 101
// under 0 gives -5050 / 100 = -50, stored as 206.
void keyPixel(uint8_t* d, const uint8_t* s, int percent) {
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<uint8_t>(((100 - percent) * d[c] + percent * s[c]) / 100);
}

void shadowPixel(uint8_t* d, Rgb colour, uint8_t w) {
    // The paint is listed blue first to match the byte order of the frame's pixels.
    const int paint[3] = {colour.blue, colour.green, colour.red};
    if (w == 0) return;
    // Weight 255 stores the paint directly because the shift would fall short: 200 over 0 would
    // give (200 * 255) >> 8 = 199. For a darker paint the shift rounds down, so even weight 1
    // lowers a byte of 10 to 9 when the paint is 0.
    for (int c = 0; c < 3; ++c)
        d[c] = w == 255 ? static_cast<uint8_t>(paint[c])
                        : static_cast<uint8_t>(d[c] + (((paint[c] - d[c]) * w) >> 8));
}

// First and last visited index along one side, clipped as the Ex kernels
// describe it: first = -at when at < 0, last = frame - at - 1 when the
// picture overhangs the frame's end.
void exRange(int64_t at, int size, int frame, int64_t& first, int64_t& last) {
    // Both ends are inclusive. A picture of size 10 at -3 on a frame of 5 visits 3 to 7, landing
    // on 0 to 4; one wholly off the frame gets last < first, so the loops don't run.
    first = at < 0 ? -at : 0;
    last = size + at > frame ? frame - at - 1 : size - 1;
}

}  // namespace

bool WriteBmp(const ConstImageView& source, const ImageView& destination, Point at, uint8_t alpha) {
    if (!usable24(source) || !usable24(destination)) return true;
    for (int i = 0; i < source.height; ++i)
        for (int j = 0; j < source.width; ++j) {
            // Widening before the addition keeps a placement near the int limits from overflowing.
            const int64_t x = int64_t{at.x} + j, y = int64_t{at.y} + i;
            if (!inside(destination, x, y)) continue;
            const uint8_t* s = source.pixel(j, i);
            if (isKey(source, s)) continue;
            keyPixel(destination.pixel(static_cast<int>(x), static_cast<int>(y)), s, alpha);
        }
    return true;
}

void Blend(const ConstImageView& source, const ImageView& destination, const ConstImageView& mask,
           Point at, uint8_t alpha) {
    if (!usable24(source) || !usable24(destination) || !usable8(mask)) return;
    for (int i = 0; i < source.height; ++i)
        for (int j = 0; j < source.width; ++j) {
            const int64_t x = int64_t{at.x} + j, y = int64_t{at.y} + i;
            const uint8_t* m = maskAt(mask, j, i);
            if (!inside(destination, x, y) || !m) continue;
            const uint8_t* s = source.pixel(j, i);
            if (isKey(source, s)) continue;
            blendPixel(destination.pixel(static_cast<int>(x), static_cast<int>(y)), s, *m, alpha);
        }
}

void BlendShadow(int shadowX, int shadowY, std::int32_t shadowColour, uint8_t opacity,
                 const ConstImageView& shadowMask, const ImageView& destination, Point at) {
    if (!usable8(shadowMask) || !usable24(destination)) return;
    // Turns a percentage into 256ths, so that the product with a mask byte can be shifted by 8:
    // opacity 80 gives 204, and 100 gives 256, which leaves the mask byte as it is.
    const int k = (opacity << 8) / 100;
    const Rgb colour = resolveColour(shadowColour);
    for (int i = 0; i < shadowMask.height; ++i)
        for (int j = 0; j < shadowMask.width; ++j) {
            const int64_t x = int64_t{at.x} + shadowX + j, y = int64_t{at.y} + shadowY + i;
            if (!inside(destination, x, y)) continue;
            const uint8_t w = static_cast<uint8_t>((*shadowMask.pixel(j, i) * k) >> 8);
            shadowPixel(destination.pixel(static_cast<int>(x), static_cast<int>(y)), colour, w);
        }
}

void WriteBaseBMP(const ConstImageView& band, const ImageView& destination, Point at, char ramp,
                  uint8_t alpha) {
    // A band without pixels draws nothing and is never divided by.
    if (!usable24(band) || !usable24(destination)) return;
    const int W = band.width, H = band.height;
    int h = 0, v = 0;
    // One of h and v is set to 1 to mark the direction, and the other holds the weight's change
    // per pixel in 256ths. 'A' falls from left to right and 'B' rises; 'C' falls from top to
    // bottom and 'D' rises. Any other ramp leaves both at 0, for a constant weight.
    switch (ramp) {
        case 'A':
            v = 1, h = -((alpha * 256) / W);
            break;
        case 'B':
            v = 1, h = (alpha * 256) / W;
            break;
        case 'C':
            h = 1, v = -((alpha * 256) / H);
            break;
        case 'D':
            h = 1, v = (alpha * 256) / H;
            break;
        default:
            break;
    }
    for (int i = 0; i < H; ++i)
        for (int j = 0; j < W; ++j) {
            const int64_t x = int64_t{at.x} + j, y = int64_t{at.y} + i;
            if (!inside(destination, x, y)) continue;
            int weight = 0;
            if (h == 1) weight = ((v * i) >> 8) + (v <= 0 ? alpha : 0);
            // A falling ramp starts from alpha because its slope is negative. With 'A', alpha 100
            // and W 200, h is -128: column 0 weighs 100, column 1 weighs 99 as the shift rounds
            // down, and column 199 weighs 0.
            if (v == 1) weight = ((h * j) >> 8) + (h <= 0 ? alpha : 0);
            if (h == 0 && v == 0) weight = alpha;
            const uint8_t w = static_cast<uint8_t>(weight);
            const uint8_t inverse = static_cast<uint8_t>(100 - weight);
            uint8_t* d = destination.pixel(static_cast<int>(x), static_cast<int>(y));
            const uint8_t* s = band.pixel(j, i);
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>((unsigned{d[c]} * inverse + s[c] * w) / 100);
        }
}

bool WriteBmpEx(const ConstImageView& source, const ImageView& destination, Point at, uint8_t alpha,
                uint8_t axis, char edgeFlag) {
    if (!usable24(source) || !usable24(destination)) return true;
    int64_t j0, j1, i0, i1;
    exRange(at.x, source.width, destination.width, j0, j1);
    exRange(at.y, source.height, destination.height, i0, i1);
    const int reach = alpha >> 1;
    for (int64_t i = i0; i <= i1; ++i)
        for (int64_t j = j0; j <= j1; ++j) {
            const int64_t x = at.x + j, y = at.y + i;
            if (!inside(destination, x, y)) continue;
            const uint8_t* s = source.pixel(static_cast<int>(j), static_cast<int>(i));
            if (isKey(source, s)) continue;
            int percent = alpha;
            // The distance is measured from the frame position x, not the source column j, so
            // moving the picture doesn't move the fade.
            if (edgeFlag == 'A' && axis == 0)
                percent = faded(alpha, x, destination.width, reach, 2);
            if (edgeFlag == 'A' && axis == 1)
                percent = faded(alpha, y, destination.height, reach, 2);
            keyPixel(destination.pixel(static_cast<int>(x), static_cast<int>(y)), s, percent);
        }
    return true;
}

void BlendEx(const ConstImageView& source, const ImageView& destination, const ConstImageView& mask,
             Point at, uint8_t alpha, uint8_t axis, char edgeFlag) {
    if (edgeFlag == 'B') return Blend(source, destination, mask, at, alpha);
    if (edgeFlag != 'A') return;
    if (!usable24(source) || !usable24(destination) || !usable8(mask)) return;
    int64_t j0, j1, i0, i1;
    exRange(at.x, source.width, destination.width, j0, j1);
    exRange(at.y, source.height, destination.height, i0, i1);
    const int reach = alpha >> 1;
    for (int64_t i = i0; i <= i1; ++i)
        for (int64_t j = j0; j <= j1; ++j) {
            const int64_t x = at.x + j, y = at.y + i;
            const uint8_t* m = maskAt(mask, static_cast<int>(j), static_cast<int>(i));
            if (!inside(destination, x, y) || !m) continue;
            const uint8_t* s = source.pixel(static_cast<int>(j), static_cast<int>(i));
            if (isKey(source, s)) continue;
            int factor = alpha;
            // An axis other than 0 or 1 passes both tests by and keeps the constant alpha.
            if (axis == 0) factor = faded(alpha, x, destination.width, reach, 2);
            if (axis == 1) factor = faded(alpha, y, destination.height, reach, 2);
            blendPixel(destination.pixel(static_cast<int>(x), static_cast<int>(y)), s, *m, factor);
        }
}

void BlendShadowEx(int shadowX, int shadowY, std::int32_t shadowColour, uint8_t opacity,
                   const ConstImageView& shadowMask, const ImageView& destination, Point at,
                   uint8_t axis, char edgeFlag) {
    if (!usable8(shadowMask) || !usable24(destination)) return;
    const int k = (opacity << 8) / 100;
    const Rgb colour = resolveColour(shadowColour);
    int64_t j0, j1, i0, i1;
    // The range depends on the placement point without the shadow offset. With at.x = -3 and
    // shadowX = 5, mask columns 0 to 2 are not visited although they would land on 2 to 4. The
    // offset can also push visited pixels off the frame, so the inside test below is needed.
    exRange(at.x, shadowMask.width, destination.width, j0, j1);
    exRange(at.y, shadowMask.height, destination.height, i0, i1);
    const int reach = opacity >> 1;
    for (int64_t i = i0; i <= i1; ++i)
        for (int64_t j = j0; j <= j1; ++j) {
            // In 64 bits: a shadow offset may take the sum past an int.
            const int64_t x = int64_t{at.x} + shadowX + j, y = int64_t{at.y} + shadowY + i;
            if (!inside(destination, x, y)) continue;
            const int m = *shadowMask.pixel(static_cast<int>(j), static_cast<int>(i));
            int64_t factor = k;
            // Scale 5 nearly meets the constant factor at the zone's edge: opacity 80 gives k =
            // 204 and a reach of 40, where the fade arrives at 200.
            if (edgeFlag == 'A' && axis == 0) factor = faded(k, x, destination.width, reach, 5);
            if (edgeFlag == 'A' && axis == 1) factor = faded(k, y, destination.height, reach, 5);
            shadowPixel(destination.pixel(static_cast<int>(x), static_cast<int>(y)), colour,
                        static_cast<uint8_t>((factor * m) >> 8));
        }
}

}  // namespace common::kernels::reference
