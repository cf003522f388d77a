#pragma once

// Internal to the kernels: the per-row loops.  Each works on n pixels of one
// row, already clipped; the 24-bit rows hold blue, green, red bytes.  They
// are written so that the compiler vectorizes them (no call and no branch
// per pixel) and take only factors that keep every intermediate within 16
// bits; the kernels send anything else to the wide loops at the end.  The
// source and destination rows must not overlap.

#include <cstdint>

#include "common/kernels/colour.h"
#include "common/kernels/types.h"

namespace common::kernels::rows {

// A source picture's transparent colour: its top-left pixel.
struct Key {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
};

inline Key keyOf(const ConstImageView& source) {
    const std::uint8_t* p = source.row(0);
    return {p[0], p[1], p[2]};
}

// c' = ((100 - a) c + a s) / 100 for the pixels that are not the key;
// a <= 100, constant or one per pixel.
void colourKey(std::uint8_t* dst, const std::uint8_t* src, int n, Key key, unsigned percent);
void colourKeyFaded(std::uint8_t* dst, const std::uint8_t* src, int n, Key key,
                    const std::uint8_t* percents);

// o = (f m) >> 8, c' = (c (100 - o) + s o) / 100 for the pixels that are not
// the key; f <= 100.
void maskBlend(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* mask, int n, Key key,
               unsigned factor);
void maskBlendFaded(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* mask, int n,
                    Key key, const std::uint8_t* factors);

// w = (f m) >> 8; w 0 leaves the pixel, w 255 paints the colour, otherwise
// c' = c + floor((C - c) w / 256), computed as (c (256 - w) + C w) >> 8;
// f <= 256.
void shadow(std::uint8_t* dst, const std::uint8_t* mask, int n, Rgb colour, unsigned factor);
void shadowFaded(std::uint8_t* dst, const std::uint8_t* mask, int n, Rgb colour,
                 const std::uint8_t* factors);

// The same loops without the AVX2 ones (rows_avx2.h), for comparing.
namespace portable {
void colourKey(std::uint8_t* dst, const std::uint8_t* src, int n, Key key, unsigned percent);
void colourKeyFaded(std::uint8_t* dst, const std::uint8_t* src, int n, Key key,
                    const std::uint8_t* percents);
void maskBlend(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* mask, int n, Key key,
               unsigned factor);
void maskBlendFaded(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* mask, int n,
                    Key key, const std::uint8_t* factors);
}  // namespace portable

// Every pixel: weight = ((step * column) >> 8) + bias with column =
// firstColumn + j, c' = (c (100 - weight) + s weight) / 100; weight 0..100.
void band(std::uint8_t* dst, const std::uint8_t* src, int n, int firstColumn, int step, int bias);

// The same loops for factors outside the contract (a percentage above 100,
// a shadow factor above 256), where the 16-bit arithmetic above would
// overflow: one pixel at a time in int, each result the byte the formula
// gives, as the kernels define it for any byte they are handed.  No title
// meets them, so they are not made fast.  factorAt(j) gives pixel j's factor.
namespace wide {

inline bool isKey(const std::uint8_t* s, Key key) {
    return s[0] == key.blue && s[1] == key.green && s[2] == key.red;
}

// c' = ((100 - p) c + p s) div 100, signed.
template <typename FactorAt>
void colourKey(std::uint8_t* d, const std::uint8_t* s, int n, Key key, FactorAt percentAt) {
    for (int j = 0; j < n; ++j, d += 3, s += 3) {
        if (isKey(s, key)) continue;
        const int p = static_cast<int>(percentAt(j));
        for (int c = 0; c < 3; ++c)
            d[c] = static_cast<std::uint8_t>(((100 - p) * d[c] + p * s[c]) / 100);
    }
}

// o = (f m) >> 8 and t = 100 - o, both bytes; c' = (c t + s o) div 100.
template <typename FactorAt>
void maskBlend(std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* m, int n, Key key,
               FactorAt factorAt) {
    for (int j = 0; j < n; ++j, d += 3, s += 3) {
        if (isKey(s, key)) continue;
        const unsigned o =
            static_cast<std::uint8_t>((static_cast<unsigned>(factorAt(j)) * m[j]) >> 8);
        const unsigned t = static_cast<std::uint8_t>(100 - o);
        for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((d[c] * t + s[c] * o) / 100);
    }
}

// w = (f m) >> 8 as a byte, then painted as rows::shadow paints it.
template <typename FactorAt>
void shadow(std::uint8_t* d, const std::uint8_t* m, int n, Rgb colour, FactorAt factorAt) {
    const int paint[3] = {colour.blue, colour.green, colour.red};
    for (int j = 0; j < n; ++j, d += 3) {
        const int w = static_cast<std::uint8_t>((static_cast<int>(factorAt(j)) * m[j]) >> 8);
        if (w == 0) continue;
        for (int c = 0; c < 3; ++c)
            d[c] = static_cast<std::uint8_t>(w == 255 ? paint[c]
                                                      : d[c] + (((paint[c] - d[c]) * w) >> 8));
    }
}

// weight = ((step * column) >> 8) + bias, then weight and 100 - weight as
// bytes: c' = (c (100 - weight) + s weight) div 100.
void band(std::uint8_t* dst, const std::uint8_t* src, int n, int firstColumn, int step, int bias);

}  // namespace wide

}  // namespace common::kernels::rows
