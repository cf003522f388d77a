#pragma once

// Internal to the kernels: the per-row loops.  Each works on n pixels of one
// row, already clipped; the 24-bit rows hold blue, green, red bytes.  They
// are written so that the compiler vectorizes them (no call and no branch
// per pixel) and take only factors that keep every intermediate within 16
// bits; the kernels send anything else to the reference forms.  The source
// and destination rows must not overlap.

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

// Every pixel: weight = ((step * column) >> 8) + bias with column =
// firstColumn + j, c' = (c (100 - weight) + s weight) / 100; weight 0..100.
void band(std::uint8_t* dst, const std::uint8_t* src, int n, int firstColumn, int step, int bias);

}  // namespace common::kernels::rows
