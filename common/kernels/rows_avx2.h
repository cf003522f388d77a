#pragma once

// Internal to the kernels: the colour-key copy and the mask blend for CPUs
// with AVX2, 32 pixels at a time.  Interleaved 3-byte pixels need byte
// shuffles to meet their per-pixel weights, which compilers do not find on
// their own; these loops spell them out.  Same arithmetic as rows.h, byte for
// byte.  Each function returns how many pixels it drew: all n where the CPU
// runs them, else 0 (and the caller draws them).

#include <cstdint>

#include "common/kernels/rows.h"

namespace common::kernels::rows::avx2 {

// True when the CPU runs these loops.
bool available();

int colourKey(std::uint8_t* dst, const std::uint8_t* src, int n, Key key, unsigned percent);
int colourKeyFaded(std::uint8_t* dst, const std::uint8_t* src, int n, Key key,
                   const std::uint8_t* percents);
int maskBlend(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* mask, int n, Key key,
              unsigned factor);
int maskBlendFaded(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* mask, int n,
                   Key key, const std::uint8_t* factors);

}  // namespace common::kernels::rows::avx2
