// The AVX2 row loops against the portable ones, byte for byte, and both
// against worked results.  The kernels' own tests run whichever loops the
// CPU picks; these check that both give the same bytes, in every loop, over
// every destination, source and weight the blends can meet, with sources
// that match the key in some of its bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "common/kernels/rows.h"
#include "common/kernels/rows_avx2.h"

using namespace common::kernels;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A row of n pixels, a third of them the key colour.
struct Row {
    Bytes dst, src, mask, factors;
    rows::Key key{17, 0, 255};
};

// Copies the key's bytes into the source pixel at `p` where `bits` has
// them: 1 blue, 2 green, 4 red.  7 makes the pixel the key, 1 to 6 make it
// match in one or two bytes only.
void matchKey(std::uint8_t* p, rows::Key key, int bits) {
    if (bits & 1) p[0] = key.blue;
    if (bits & 2) p[1] = key.green;
    if (bits & 4) p[2] = key.red;
}

Row randomRow(int n, std::mt19937& random, int maxFactor) {
    Row row;
    auto bytes = [&](std::size_t count, int high) {
        Bytes out(count);
        for (auto& b : out) b = static_cast<std::uint8_t>(random() % (high + 1));
        return out;
    };
    row.dst = bytes(3 * n, 255);
    row.src = bytes(3 * n, 255);
    row.mask = bytes(n, 255);
    row.factors = bytes(n, maxFactor);
    for (int j = 0; j < n; ++j) {
        // A third the key, and as many matching it in one or two bytes.
        const int kind = static_cast<int>(random() % 9);
        if (kind < 3) matchKey(&row.src[3 * j], row.key, 7);
        if (kind >= 3 && kind < 6) matchKey(&row.src[3 * j], row.key, 1 + int(random() % 6));
        if (j % 5 == 0) row.mask[j] = j % 2 ? 255 : 0;
    }
    return row;
}

// The four loops that both forms have, with one signature: a constant
// factor, or the row's factors.
struct Loop {
    const char* name;
    void (*portable)(const Row&, std::uint8_t*, unsigned);
    int (*fast)(const Row&, std::uint8_t*, unsigned);
};

const Loop kLoops[] = {
    {"colourKey",
     [](const Row& r, std::uint8_t* d, unsigned f) {
         rows::portable::colourKey(d, r.src.data(), int(r.mask.size()), r.key, f);
     },
     [](const Row& r, std::uint8_t* d, unsigned f) {
         return rows::avx2::colourKey(d, r.src.data(), int(r.mask.size()), r.key, f);
     }},
    {"colourKeyFaded",
     [](const Row& r, std::uint8_t* d, unsigned) {
         rows::portable::colourKeyFaded(d, r.src.data(), int(r.mask.size()), r.key,
                                        r.factors.data());
     },
     [](const Row& r, std::uint8_t* d, unsigned) {
         return rows::avx2::colourKeyFaded(d, r.src.data(), int(r.mask.size()), r.key,
                                           r.factors.data());
     }},
    {"maskBlend",
     [](const Row& r, std::uint8_t* d, unsigned f) {
         rows::portable::maskBlend(d, r.src.data(), r.mask.data(), int(r.mask.size()), r.key, f);
     },
     [](const Row& r, std::uint8_t* d, unsigned f) {
         return rows::avx2::maskBlend(d, r.src.data(), r.mask.data(), int(r.mask.size()), r.key, f);
     }},
    {"maskBlendFaded",
     [](const Row& r, std::uint8_t* d, unsigned) {
         rows::portable::maskBlendFaded(d, r.src.data(), r.mask.data(), int(r.mask.size()), r.key,
                                        r.factors.data());
     },
     [](const Row& r, std::uint8_t* d, unsigned) {
         return rows::avx2::maskBlendFaded(d, r.src.data(), r.mask.data(), int(r.mask.size()),
                                           r.key, r.factors.data());
     }},
};

}  // namespace

TEST(RowLoops, TheKeyIsEqualInAllThreeBytesOnBothPaths) {
    // The key (1, 2, 3) and pixels one byte off it in blue, green and red,
    // over 200s: at 100 % the others are copied, through a full mask
    // o = 99 gives (200 + 99 s) div 100; the key stays.  A short row and one
    // of whole blocks with a ragged end.
    const std::uint8_t pattern[4][3] = {{1, 2, 3}, {0, 2, 3}, {1, 3, 3}, {1, 2, 4}};
    const std::uint8_t copied[4][3] = {{200, 200, 200}, {0, 2, 3}, {1, 3, 3}, {1, 2, 4}};
    const std::uint8_t blended[4][3] = {{200, 200, 200}, {2, 3, 4}, {2, 4, 4}, {2, 3, 5}};
    for (int n : {5, 70}) {
        Row row;
        row.key = {1, 2, 3};
        row.dst.assign(3 * n, 200);
        row.mask.assign(n, 255);
        row.factors.assign(n, 100);
        Bytes wantCopied, wantBlended;
        for (int j = 0; j < n; ++j) {
            row.src.insert(row.src.end(), pattern[j % 4], pattern[j % 4] + 3);
            wantCopied.insert(wantCopied.end(), copied[j % 4], copied[j % 4] + 3);
            wantBlended.insert(wantBlended.end(), blended[j % 4], blended[j % 4] + 3);
        }
        for (const Loop& loop : kLoops) {
            const Bytes& want = loop.name[0] == 'c' ? wantCopied : wantBlended;
            Bytes portable = row.dst;
            loop.portable(row, portable.data(), 100);
            EXPECT_EQ(portable, want) << loop.name << " portable, " << n << " pixels";
            if (!rows::avx2::available()) continue;
            Bytes fast = row.dst;
            EXPECT_EQ(loop.fast(row, fast.data(), 100), n);
            EXPECT_EQ(fast, want) << loop.name << " AVX2, " << n << " pixels";
        }
    }
}

TEST(RowLoops, Avx2MatchesPortableOnEveryPixelValue) {
    if (!rows::avx2::available()) GTEST_SKIP() << "no AVX2 on this CPU";
    // Every destination byte against every source byte at every weight, in
    // every loop: the colour-key loops at every percent, the mask loops at
    // every mask byte (with factor 100 the weights (100 m) >> 8 are all of
    // 0..99) and, per pixel, every factor against every mask byte.  The
    // sources match the key in no byte, one, two or all three.
    const rows::Key key{1, 2, 3};
    auto source = [&key](Row& row, int s) {
        for (int j = 0; j < int(row.mask.size()); ++j) {
            for (int c = 0; c < 3; ++c) row.src[3 * j + c] = static_cast<std::uint8_t>(s);
            matchKey(&row.src[3 * j], key, (j + s) % 8);
        }
    };
    auto sized = [&key](int n) {
        Row row;
        row.key = key;
        row.dst.resize(3 * n), row.src.resize(3 * n), row.mask.resize(n), row.factors.resize(n);
        return row;
    };
    auto compare = [](const Loop& loop, const Row& row, unsigned factor, int s) {
        Bytes portable = row.dst, fast = row.dst;
        loop.portable(row, portable.data(), factor);
        ASSERT_EQ(loop.fast(row, fast.data(), factor), int(row.mask.size()));
        ASSERT_EQ(fast, portable) << loop.name << " source " << s << " factor " << factor;
    };
    // Colour key: destination x percent per pixel, or destination per pixel at each percent.
    Row perPercent = sized(256 * 101), perDestination = sized(256);
    for (int j = 0; j < 256 * 101; ++j) {
        for (int c = 0; c < 3; ++c) perPercent.dst[3 * j + c] = static_cast<std::uint8_t>(j / 101);
        perPercent.factors[j] = static_cast<std::uint8_t>(j % 101);
    }
    for (int j = 0; j < 256; ++j)
        for (int c = 0; c < 3; ++c) perDestination.dst[3 * j + c] = static_cast<std::uint8_t>(j);
    // Masks: destination x mask byte, and factor x mask byte per pixel.
    Row perMask = sized(256 * 256), perFactor = sized(101 * 256);
    for (int j = 0; j < 256 * 256; ++j) {
        for (int c = 0; c < 3; ++c) perMask.dst[3 * j + c] = static_cast<std::uint8_t>(j >> 8);
        perMask.mask[j] = static_cast<std::uint8_t>(j);
    }
    for (int j = 0; j < 101 * 256; ++j) {
        for (int c = 0; c < 3; ++c) perFactor.dst[3 * j + c] = static_cast<std::uint8_t>(j * 7);
        perFactor.factors[j] = static_cast<std::uint8_t>(j / 256);
        perFactor.mask[j] = static_cast<std::uint8_t>(j);
    }
    for (int s = 0; s < 256; ++s) {
        for (Row* row : {&perPercent, &perDestination, &perMask, &perFactor}) source(*row, s);
        compare(kLoops[1], perPercent, 0, s);
        for (unsigned percent = 0; percent <= 100; ++percent)
            compare(kLoops[0], perDestination, percent, s);
        compare(kLoops[2], perMask, 100, s);
        compare(kLoops[3], perFactor, 0, s);
        if (s % 17 == 0)
            for (unsigned factor : {0u, 1u, 50u, 99u}) compare(kLoops[2], perMask, factor, s);
        if (HasFatalFailure()) return;
    }
}

TEST(RowLoops, Avx2MatchesPortableForEveryRowLoop) {
    if (!rows::avx2::available()) GTEST_SKIP() << "no AVX2 on this CPU";
    std::mt19937 random(5);
    // Short runs, runs of whole blocks and not, and (through the offset) every
    // alignment of the destination.
    for (int n : {0, 1, 15, 31, 32, 33, 64, 95, 200, 301}) {
        for (unsigned factor : {0u, 1u, 50u, 99u, 100u}) {
            const Row row = randomRow(n, random, 100);
            for (const Loop& c : kLoops)
                for (std::size_t offset = 0; offset < 16; ++offset) {
                    // The destination `offset` bytes into its buffer; the
                    // bytes before it must stay as they are.
                    Bytes portable(offset, 0xA5), fast(offset, 0xA5);
                    portable.insert(portable.end(), row.dst.begin(), row.dst.end());
                    fast.insert(fast.end(), row.dst.begin(), row.dst.end());
                    c.portable(row, portable.data() + offset, factor);
                    const int done = c.fast(row, fast.data() + offset, factor);
                    ASSERT_EQ(done, n) << c.name;
                    ASSERT_EQ(fast, portable)
                        << c.name << " n " << n << " factor " << factor << " offset " << offset;
                }
        }
    }
}
