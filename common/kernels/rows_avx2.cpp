#include "common/kernels/rows_avx2.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELLUMINAR_HAVE_AVX2_LOOPS 1
#include <immintrin.h>

#include <cstddef>
#include <cstring>
#endif

namespace common::kernels::rows::avx2 {

#ifdef VELLUMINAR_HAVE_AVX2_LOOPS

bool available() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// Everything below is built for AVX2 and runs only where available() says so.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

using u8 = std::uint8_t;

// A ymm register holds two groups of 16 pixels, one per 128-bit lane: the
// low lane pixels 0..15 of a block, the high lane pixels 16..31.  A group's
// 48 bytes lie in three registers, slice r holding bytes 16r..16r+15 of the
// group.  Every shuffle stays inside its lane, so one set of 16-byte
// patterns serves both groups.
struct Patterns {
    // Byte 4i + c of (quarter q, slice r): channel c of pixel 4q + i when that
    // byte lies in slice r, else 0x80 (zero); byte 4i + 3 is always zero.
    u8 gather[4][3][16];
    // Byte pair i of half h (0: bytes 0..7, 1: bytes 8..15) of slice r: the
    // weight pair of pixel (16r + 8h + i) / 3, taken from the pairs of
    // pixels 0..7 or 8..15 (kPairSource).
    u8 pairs[3][2][16];
};

constexpr Patterns makePatterns() {
    Patterns p{};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 16; ++i) {
            for (int half = 0; half < 2; ++half) {
                const int byteOfPart = 8 * half + i / 2;
                const int pairPixel = (16 * r + byteOfPart) / 3 % 8;
                p.pairs[r][half][i] = static_cast<u8>(2 * pairPixel + i % 2);
            }
            for (int q = 0; q < 4; ++q) {
                const int c = i % 4, at = 3 * (4 * q + i / 4) + c - 16 * r;
                p.gather[q][r][i] = c < 3 && at >= 0 && at < 16 ? static_cast<u8>(at) : 0x80;
            }
        }
    return p;
}

constexpr Patterns kPatterns = makePatterns();

// The slices that hold the bytes of quarter q (pixels 4q..4q+3): bytes 12q..12q+11.
constexpr int kQuarterSlices[4][2] = {{0, 0}, {0, 1}, {1, 2}, {2, 2}};

// Which pair register (pixels 0..7 or 8..15) each half of each slice draws from.
constexpr int kPairSource[3][2] = {{0, 0}, {0, 1}, {1, 1}};

inline __m256i both(const u8* pattern) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern)));
}

// Slice r of the two groups of the 32-pixel block at p (96 bytes).
inline __m256i loadSlice(const u8* p, int r) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * r));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48 + 16 * r));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

inline void storeSlice(u8* p, int r, __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * r), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 48 + 16 * r), _mm256_extracti128_si256(v, 1));
}

// The constants of one row: the key as a 32-bit pixel, shuffle patterns.
struct Setup {
    __m256i key;
    __m256i gather[4][3];
    __m256i pairs[3][2];
};

inline Setup setup(Key key) {
    Setup s;
    s.key = _mm256_set1_epi32(key.blue | key.green << 8 | key.red << 16);
    for (int r = 0; r < 3; ++r) {
        s.pairs[r][0] = both(kPatterns.pairs[r][0]);
        s.pairs[r][1] = both(kPatterns.pairs[r][1]);
        for (int q = 0; q < 4; ++q) s.gather[q][r] = both(kPatterns.gather[q][r]);
    }
    return s;
}

// The three slices of a blended 32-pixel block, not yet stored.
struct Block {
    __m256i slice[3];
};

inline void store(u8* d, const Block& block) {
    for (int r = 0; r < 3; ++r) storeSlice(d, r, block.slice[r]);
}

// Blends one 32-pixel block with the pixel weights w (bytes 0..100, pixel j
// of each group in byte j of its lane); key pixels get weight 0:
// c' = (c (100 - w) + s w) div 100.
inline Block blendBlock(const Setup& k, const u8* d, const u8* s, __m256i w) {
    Block out;
    __m256i src[3];
    for (int r = 0; r < 3; ++r) src[r] = loadSlice(s, r);
    // Each pixel widened to 32 bits and compared with the key whole.
    __m256i isKeyPixel[4];
    for (int q = 0; q < 4; ++q) {
        const int first = kQuarterSlices[q][0], second = kQuarterSlices[q][1];
        __m256i pixels = _mm256_shuffle_epi8(src[first], k.gather[q][first]);
        if (second != first)
            pixels = _mm256_or_si256(pixels, _mm256_shuffle_epi8(src[second], k.gather[q][second]));
        isKeyPixel[q] = _mm256_cmpeq_epi32(pixels, k.key);
    }
    const __m256i isKey = _mm256_packs_epi16(_mm256_packs_epi32(isKeyPixel[0], isKeyPixel[1]),
                                             _mm256_packs_epi32(isKeyPixel[2], isKeyPixel[3]));
    w = _mm256_andnot_si256(isKey, w);

    // (100 - w, w) byte pairs, pixels 0..7 and 8..15 of each group.
    const __m256i inverse = _mm256_sub_epi8(_mm256_set1_epi8(100), w);
    const __m256i pairs[2] = {_mm256_unpacklo_epi8(inverse, w), _mm256_unpackhi_epi8(inverse, w)};
    // x div 100 = (x * 41944) >> 22, exact for x <= 25500.
    const __m256i reciprocal = _mm256_set1_epi16(static_cast<short>(41944));
    for (int r = 0; r < 3; ++r) {
        const __m256i dst = loadSlice(d, r);
        // (c, s) byte pairs against (100 - w, w): one multiply-add per pair.
        const __m256i low =
            _mm256_maddubs_epi16(_mm256_unpacklo_epi8(dst, src[r]),
                                 _mm256_shuffle_epi8(pairs[kPairSource[r][0]], k.pairs[r][0]));
        const __m256i high =
            _mm256_maddubs_epi16(_mm256_unpackhi_epi8(dst, src[r]),
                                 _mm256_shuffle_epi8(pairs[kPairSource[r][1]], k.pairs[r][1]));
        const __m256i qLow = _mm256_srli_epi16(_mm256_mulhi_epu16(low, reciprocal), 6);
        const __m256i qHigh = _mm256_srli_epi16(_mm256_mulhi_epu16(high, reciprocal), 6);
        out.slice[r] = _mm256_packus_epi16(qLow, qHigh);
    }
    return out;
}

// (f m) >> 8 per pixel for a constant f: mulhi(f << 8, m) is (f m 256) >> 16.
inline __m256i scaled(__m256i shiftedFactor, __m256i m) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_mulhi_epu16(shiftedFactor, _mm256_unpacklo_epi8(m, zero));
    const __m256i high = _mm256_mulhi_epu16(shiftedFactor, _mm256_unpackhi_epi8(m, zero));
    return _mm256_packus_epi16(low, high);
}

// (f m) >> 8 per pixel, f and m bytes.
inline __m256i scaled(__m256i f, __m256i m, __m256i zero) {
    const __m256i low = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(f, zero), _mm256_unpacklo_epi8(m, zero)), 8);
    const __m256i high = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(f, zero), _mm256_unpackhi_epi8(m, zero)), 8);
    return _mm256_packus_epi16(low, high);
}

// 32 bytes of a per-pixel array from pixel j; past the end of a short run
// the bytes are 0.
inline __m256i load32(const u8* p, int j, int count) {
    if (count == 32) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + j));
    alignas(32) u8 buffer[32] = {};
    std::memcpy(buffer, p + j, static_cast<std::size_t>(count));
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(buffer));
}

// Runs blendBlock along the row; weightAt(j, count) gives the weights of the
// `count` pixels from pixel j.  Each pixel's result depends only on its own
// bytes, so the ends of a row that is not a whole number of blocks are done
// as blocks that overlap their neighbours: blended from the original bytes
// before the loop stores anything, stored after it.  The first of them also
// brings the loop's stores onto 16-byte boundaries.  A row shorter than a
// block goes through a copy.  Nothing is read or written past the row.
template <typename WeightAt>
inline int blendRow(u8* d, const u8* s, int n, Key key, WeightAt weightAt) {
    if (n <= 0) return 0;
    const Setup k = setup(key);
    if (n < 32) {
        alignas(32) u8 dst[96] = {}, src[96] = {};
        const auto bytes = 3 * static_cast<std::size_t>(n);
        std::memcpy(dst, d, bytes);
        std::memcpy(src, s, bytes);
        store(dst, blendBlock(k, dst, src, weightAt(0, n)));
        std::memcpy(d, dst, bytes);
        _mm256_zeroupper();
        return n;
    }
    // 3 * 11 = 1 (mod 16): pixel `head` starts on a 16-byte boundary.
    const auto misalign = static_cast<int>(reinterpret_cast<std::uintptr_t>(d) % 16);
    int head = (16 - misalign) * 11 % 16;
    if (head + 32 > n) head = 0;
    const int lastStart = n - 32;
    const bool ragged = (n - head) % 32 != 0;
    alignas(32) u8 first[96], last[96];
    if (head > 0) store(first, blendBlock(k, d, s, weightAt(0, 32)));
    if (ragged)
        store(last, blendBlock(k, d + 3 * lastStart, s + 3 * lastStart, weightAt(lastStart, 32)));
    for (int j = head; j + 32 <= n; j += 32)
        store(d + 3 * j, blendBlock(k, d + 3 * j, s + 3 * j, weightAt(j, 32)));
    if (head > 0) std::memcpy(d, first, sizeof first);
    if (ragged) std::memcpy(d + 3 * lastStart, last, sizeof last);
    // The compiler does not always clear the upper halves on every way out;
    // SSE code run after dirty ones is slowed down on some CPUs.
    _mm256_zeroupper();
    return n;
}

}  // namespace

int colourKey(u8* dst, const u8* src, int n, Key key, unsigned percent) {
    const __m256i w = _mm256_set1_epi8(static_cast<char>(percent));
    return blendRow(dst, src, n, key, [w](int, int) { return w; });
}

int colourKeyFaded(u8* dst, const u8* src, int n, Key key, const u8* percents) {
    return blendRow(dst, src, n, key,
                    [percents](int j, int count) { return load32(percents, j, count); });
}

int maskBlend(u8* dst, const u8* src, const u8* mask, int n, Key key, unsigned factor) {
    const __m256i f = _mm256_set1_epi16(static_cast<short>(factor << 8));
    return blendRow(dst, src, n, key,
                    [f, mask](int j, int count) { return scaled(f, load32(mask, j, count)); });
}

int maskBlendFaded(u8* dst, const u8* src, const u8* mask, int n, Key key, const u8* factors) {
    return blendRow(dst, src, n, key, [factors, mask](int j, int count) {
        return scaled(load32(factors, j, count), load32(mask, j, count), _mm256_setzero_si256());
    });
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

bool available() { return false; }
int colourKey(std::uint8_t*, const std::uint8_t*, int, Key, unsigned) { return 0; }
int colourKeyFaded(std::uint8_t*, const std::uint8_t*, int, Key, const std::uint8_t*) { return 0; }
int maskBlend(std::uint8_t*, const std::uint8_t*, const std::uint8_t*, int, Key, unsigned) {
    return 0;
}
int maskBlendFaded(std::uint8_t*, const std::uint8_t*, const std::uint8_t*, int, Key,
                   const std::uint8_t*) {
    return 0;
}

#endif

}  // namespace common::kernels::rows::avx2
