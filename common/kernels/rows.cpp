#include "common/kernels/rows.h"

// The loops are built once per instruction set and picked when the program
// starts: interleaved 3-byte pixels vectorize only with byte shuffles, which
// the x86-64 baseline lacks.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELLUMINAR_ROW_LOOP __attribute__((target_clones("avx2", "sse4.1", "default")))
#else
#define VELLUMINAR_ROW_LOOP
#endif

namespace common::kernels::rows {

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

// 0xFF where the pixel is the key colour (kept), else 0.
inline u8 keyMask(const u8* s, Key key) {
    return ((s[0] ^ key.blue) | (s[1] ^ key.green) | (s[2] ^ key.red)) == 0 ? 0xFF : 0;
}

inline u8 select(u8 keep, u8 kept, u8 blended) {
    return static_cast<u8>((kept & keep) | (blended & ~keep));
}

template <typename PercentAt>
inline void colourKeyLoop(u8* d, const u8* s, int n, Key key, PercentAt percentAt) {
    for (int j = 0; j < n; ++j, d += 3, s += 3) {
        const u16 a = percentAt(j);
        const u16 ia = static_cast<u16>(100 - a);
        const u8 keep = keyMask(s, key);
        for (int c = 0; c < 3; ++c)
            d[c] =
                select(keep, d[c], static_cast<u8>(static_cast<u16>(ia * d[c] + a * s[c]) / 100));
    }
}

template <typename FactorAt>
inline void maskBlendLoop(u8* d, const u8* s, const u8* m, int n, Key key, FactorAt factorAt) {
    for (int j = 0; j < n; ++j, d += 3, s += 3) {
        const u16 o = static_cast<u16>(factorAt(j) * m[j]) >> 8;
        const u16 t = static_cast<u16>(100 - o);
        const u8 keep = keyMask(s, key);
        for (int c = 0; c < 3; ++c)
            d[c] = select(keep, d[c], static_cast<u8>(static_cast<u16>(d[c] * t + s[c] * o) / 100));
    }
}

template <typename FactorAt>
inline void shadowLoop(u8* d, const u8* m, int n, Rgb colour, FactorAt factorAt) {
    const u8 paint[3] = {colour.blue, colour.green, colour.red};
    for (int j = 0; j < n; ++j, d += 3) {
        const u16 w = static_cast<u16>(factorAt(j) * m[j]) >> 8;
        const u16 iw = static_cast<u16>(256 - w);
        const u8 full = w == 255 ? 0xFF : 0;
        for (int c = 0; c < 3; ++c)
            d[c] = select(full, paint[c],
                          static_cast<u8>(static_cast<u16>(d[c] * iw + paint[c] * w) >> 8));
    }
}

}  // namespace

VELLUMINAR_ROW_LOOP
void colourKey(u8* dst, const u8* src, int n, Key key, unsigned percent) {
    const u16 a = static_cast<u16>(percent);
    colourKeyLoop(dst, src, n, key, [a](int) { return a; });
}

VELLUMINAR_ROW_LOOP
void colourKeyFaded(u8* dst, const u8* src, int n, Key key, const u8* percents) {
    colourKeyLoop(dst, src, n, key, [percents](int j) { return static_cast<u16>(percents[j]); });
}

VELLUMINAR_ROW_LOOP
void maskBlend(u8* dst, const u8* src, const u8* mask, int n, Key key, unsigned factor) {
    const u16 f = static_cast<u16>(factor);
    maskBlendLoop(dst, src, mask, n, key, [f](int) { return f; });
}

VELLUMINAR_ROW_LOOP
void maskBlendFaded(u8* dst, const u8* src, const u8* mask, int n, Key key, const u8* factors) {
    maskBlendLoop(dst, src, mask, n, key,
                  [factors](int j) { return static_cast<u16>(factors[j]); });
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

VELLUMINAR_ROW_LOOP
void band(u8* dst, const u8* src, int n, int firstColumn, int step, int bias) {
    for (int j = 0; j < n; ++j, dst += 3, src += 3) {
        const u16 w = static_cast<u8>(((step * (firstColumn + j)) >> 8) + bias);
        const u16 iw = static_cast<u8>(100 - w);
        for (int c = 0; c < 3; ++c)
            dst[c] = static_cast<u8>(static_cast<u16>(dst[c] * iw + src[c] * w) / 100);
    }
}

}  // namespace common::kernels::rows
