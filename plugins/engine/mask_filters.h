#pragma once

#include "platform/gdi/bitmap.h"
#include "plugins/engine/random.h"

namespace engine {

// Filters on an 8-bit coverage mask, in place.  The view's stride may be
// negative (bottom-up storage); |stride| bytes make one stored row.

// Edge outline: each inner pixel becomes the mean of four absolute
// differences across it (vertical, horizontal and both diagonals), at most
// 255; the border rows and columns keep their coverage.  Masks narrower or
// lower than 3 pixels stay as they are.
void edgeOutline(const platform::gdi::ImageView& mask);

// Blur towards the 5 x 5 box average (taps clamped into the mask) by a
// strength of 0..100: 100 gives the average, 50 moves each pixel half-way.
void blurMask(const platform::gdi::ImageView& mask, int strength);

// Spray: row by row from the top, each pixel takes the value currently at a
// random place up to `amount` pixels away in each direction.
void sprayMask(const platform::gdi::ImageView& mask, int amount, Random& random);

// Mirrors: each row reversed; rows swapped top for bottom (with padding).
void mirrorHorizontal(const platform::gdi::ImageView& mask);
void mirrorVertical(const platform::gdi::ImageView& mask);

}  // namespace engine
