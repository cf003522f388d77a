#include "common/kernels/rows.h"

#include <algorithm>

#include "common/kernels/rows_avx2.h"

// The loops are built once per instruction set and picked when the program
// starts: interleaved 3-byte pixels vectorize only with byte shuffles, which
// the x86-64 baseline lacks.  Not under ThreadSanitizer: the picking runs
// while the program is being loaded, before the sanitizer's runtime is up,
// and its instrumented code crashes there.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(__SANITIZE_THREAD__)
#define VELLUMINAR_ROW_LOOP __attribute__((target_clones("avx2", "sse4.1", "default")))
#else
#define VELLUMINAR_ROW_LOOP
#endif

namespace common::kernels::rows {

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

// The blends run in two passes over chunks of a row: one per pixel that
// writes the pixel's weight into its three bytes, then one per byte that
// mixes c' = (c (100 - w) + s w) div 100.  Both vectorize well; one loop
// doing both spends its time shuffling the weights between pixels and bytes.
// A key pixel gets weight 0, which leaves the destination exactly as it was.
constexpr int kChunkPixels = 256;

// 0 where the pixel is the key colour, else 0xFF.
inline u8 liveMask(const u8* s, Key key) {
    return ((s[0] ^ key.blue) | (s[1] ^ key.green) | (s[2] ^ key.red)) != 0 ? 0xFF : 0;
}

inline void spread(u8* weights, int j, u8 w) {
    weights[3 * j] = weights[3 * j + 1] = weights[3 * j + 2] = w;
}

VELLUMINAR_ROW_LOOP
void mix(u8* d, const u8* s, const u8* weights, int bytes) {
    for (int b = 0; b < bytes; ++b) {
        const u16 w = weights[b];
        d[b] = static_cast<u8>(static_cast<u16>(d[b] * (100 - w) + s[b] * w) / 100);
    }
}

VELLUMINAR_ROW_LOOP
void keyWeights(u8* weights, const u8* s, int n, Key key, unsigned percent) {
    for (int j = 0; j < n; ++j)
        spread(weights, j, static_cast<u8>(percent) & liveMask(s + 3 * j, key));
}

VELLUMINAR_ROW_LOOP
void keyWeightsFaded(u8* weights, const u8* s, int n, Key key, const u8* percents) {
    for (int j = 0; j < n; ++j) spread(weights, j, percents[j] & liveMask(s + 3 * j, key));
}

VELLUMINAR_ROW_LOOP
void maskWeights(u8* weights, const u8* s, const u8* m, int n, Key key, unsigned factor) {
    const u16 f = static_cast<u16>(factor);
    for (int j = 0; j < n; ++j)
        spread(weights, j,
               static_cast<u8>(static_cast<u16>(f * m[j]) >> 8) & liveMask(s + 3 * j, key));
}

VELLUMINAR_ROW_LOOP
void maskWeightsFaded(u8* weights, const u8* s, const u8* m, int n, Key key, const u8* factors) {
    for (int j = 0; j < n; ++j)
        spread(
            weights, j,
            static_cast<u8>(static_cast<u16>(factors[j] * m[j]) >> 8) & liveMask(s + 3 * j, key));
}

VELLUMINAR_ROW_LOOP
void bandWeights(u8* weights, int n, int firstColumn, int step, int bias) {
    for (int j = 0; j < n; ++j)
        spread(weights, j, static_cast<u8>(((step * (firstColumn + j)) >> 8) + bias));
}

// Runs weigh(weights, first pixel, count) and mix chunk by chunk.
template <typename Weigh>
inline void blendInChunks(u8* d, const u8* s, int n, Weigh weigh) {
    u8 weights[3 * kChunkPixels];
    for (int j = 0; j < n; j += kChunkPixels) {
        const int count = std::min(kChunkPixels, n - j);
        weigh(weights, j, count);
        mix(d + 3 * j, s + 3 * j, weights, 3 * count);
    }
}

template <typename FactorAt>
inline void shadowLoop(u8* d, const u8* m, int n, Rgb colour, FactorAt factorAt) {
    const u8 paint[3] = {colour.blue, colour.green, colour.red};
    for (int j = 0; j < n; ++j, d += 3) {
        const u16 w = static_cast<u16>(factorAt(j) * m[j]) >> 8;
        const u16 iw = static_cast<u16>(256 - w);
        const u8 full = w == 255 ? 0xFF : 0;
        for (int c = 0; c < 3; ++c) {
            const u8 mixed = static_cast<u8>(static_cast<u16>(d[c] * iw + paint[c] * w) >> 8);
            d[c] = static_cast<u8>((paint[c] & full) | (mixed & ~full));
        }
    }
}

}  // namespace

void portable::colourKey(u8* dst, const u8* src, int n, Key key, unsigned percent) {
    blendInChunks(dst, src, n, [&](u8* w, int j, int count) {
        keyWeights(w, src + 3 * j, count, key, percent);
    });
}

void portable::colourKeyFaded(u8* dst, const u8* src, int n, Key key, const u8* percents) {
    blendInChunks(dst, src, n, [&](u8* w, int j, int count) {
        keyWeightsFaded(w, src + 3 * j, count, key, percents + j);
    });
}

void portable::maskBlend(u8* dst, const u8* src, const u8* mask, int n, Key key, unsigned factor) {
    blendInChunks(dst, src, n, [&](u8* w, int j, int count) {
        maskWeights(w, src + 3 * j, mask + j, count, key, factor);
    });
}

void portable::maskBlendFaded(u8* dst, const u8* src, const u8* mask, int n, Key key,
                              const u8* factors) {
    blendInChunks(dst, src, n, [&](u8* w, int j, int count) {
        maskWeightsFaded(w, src + 3 * j, mask + j, count, key, factors + j);
    });
}

// The AVX2 loops take the whole 32-pixel blocks, the portable ones the rest.
void colourKey(u8* dst, const u8* src, int n, Key key, unsigned percent) {
    const int done = avx2::available() ? avx2::colourKey(dst, src, n, key, percent) : 0;
    portable::colourKey(dst + 3 * done, src + 3 * done, n - done, key, percent);
}

void colourKeyFaded(u8* dst, const u8* src, int n, Key key, const u8* percents) {
    const int done = avx2::available() ? avx2::colourKeyFaded(dst, src, n, key, percents) : 0;
    portable::colourKeyFaded(dst + 3 * done, src + 3 * done, n - done, key, percents + done);
}

void maskBlend(u8* dst, const u8* src, const u8* mask, int n, Key key, unsigned factor) {
    const int done = avx2::available() ? avx2::maskBlend(dst, src, mask, n, key, factor) : 0;
    portable::maskBlend(dst + 3 * done, src + 3 * done, mask + done, n - done, key, factor);
}

void maskBlendFaded(u8* dst, const u8* src, const u8* mask, int n, Key key, const u8* factors) {
    const int done = avx2::available() ? avx2::maskBlendFaded(dst, src, mask, n, key, factors) : 0;
    portable::maskBlendFaded(dst + 3 * done, src + 3 * done, mask + done, n - done, key,
                             factors + done);
}

void band(u8* dst, const u8* src, int n, int firstColumn, int step, int bias) {
    blendInChunks(dst, src, n, [&](u8* w, int j, int count) {
        bandWeights(w, count, firstColumn + j, step, bias);
    });
}

void wide::band(u8* dst, const u8* src, int n, int firstColumn, int step, int bias) {
    for (int j = 0; j < n; ++j, dst += 3, src += 3) {
        const int weight = ((step * (firstColumn + j)) >> 8) + bias;
        const unsigned w = static_cast<u8>(weight), inverse = static_cast<u8>(100 - weight);
        for (int c = 0; c < 3; ++c) dst[c] = static_cast<u8>((dst[c] * inverse + src[c] * w) / 100);
    }
}

VELLUMINAR_ROW_LOOP
void shadow(u8* dst, const u8* mask, int n, Rgb colour, unsigned factor) {
    const u16 f = static_cast<u16>(factor);
    shadowLoop(dst, mask, n, colour, [f](int) { return f; });
}

VELLUMINAR_ROW_LOOP
void shadowFaded(u8* dst, const u8* mask, int n, Rgb colour, const u8* factors) {
    shadowLoop(dst, mask, n, colour, [factors](int j) { return static_cast<u16>(factors[j]); });
}

}  // namespace common::kernels::rows
