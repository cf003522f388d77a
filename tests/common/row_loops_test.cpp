// The AVX2 row loops against the portable ones, byte for byte.  The kernels'
// own tests run whichever loops the CPU picks; these check that both give the
// same bytes, over every destination, source and weight the blends can meet.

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
        if (random() % 3 == 0) {
            row.src[3 * j] = row.key.blue, row.src[3 * j + 1] = row.key.green,
                        row.src[3 * j + 2] = row.key.red;
        } else if (random() % 4 == 0) {  // one byte off the key is no key
            row.src[3 * j] = row.key.blue, row.src[3 * j + 1] = row.key.green;
        }
        if (j % 5 == 0) row.mask[j] = j % 2 ? 255 : 0;
    }
    return row;
}

}  // namespace

TEST(RowLoops, Avx2MatchesPortableOnEveryPixelValue) {
    if (!rows::avx2::available()) GTEST_SKIP() << "no AVX2 on this CPU";
    // Every destination byte against every source byte at every percent.
    const int n = 256 * 101;
    Row row;
    row.key = {1, 2, 3};
    row.dst.resize(3 * n), row.src.resize(3 * n), row.factors.resize(n);
    for (int s = 0; s < 256; ++s) {
        for (int j = 0; j < n; ++j) {
            const int d = j / 101, percent = j % 101;
            for (int c = 0; c < 3; ++c) {
                row.dst[3 * j + c] = static_cast<std::uint8_t>(d);
                row.src[3 * j + c] = static_cast<std::uint8_t>(s + c);
            }
            row.factors[j] = static_cast<std::uint8_t>(percent);
        }
        Bytes portable = row.dst, fast = row.dst;
        rows::portable::colourKeyFaded(portable.data(), row.src.data(), n, row.key,
                                       row.factors.data());
        const int done =
            rows::avx2::colourKeyFaded(fast.data(), row.src.data(), n, row.key, row.factors.data());
        ASSERT_EQ(done, n);
        ASSERT_EQ(fast, portable) << "source " << s;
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
            struct Case {
                const char* name;
                void (*portable)(const Row&, std::uint8_t*, unsigned);
                int (*fast)(const Row&, std::uint8_t*, unsigned);
            };
            const Case cases[] = {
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
                     rows::portable::maskBlend(d, r.src.data(), r.mask.data(), int(r.mask.size()),
                                               r.key, f);
                 },
                 [](const Row& r, std::uint8_t* d, unsigned f) {
                     return rows::avx2::maskBlend(d, r.src.data(), r.mask.data(),
                                                  int(r.mask.size()), r.key, f);
                 }},
                {"maskBlendFaded",
                 [](const Row& r, std::uint8_t* d, unsigned) {
                     rows::portable::maskBlendFaded(d, r.src.data(), r.mask.data(),
                                                    int(r.mask.size()), r.key, r.factors.data());
                 },
                 [](const Row& r, std::uint8_t* d, unsigned) {
                     return rows::avx2::maskBlendFaded(d, r.src.data(), r.mask.data(),
                                                       int(r.mask.size()), r.key, r.factors.data());
                 }},
            };
            for (const Case& c : cases)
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
