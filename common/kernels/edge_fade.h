#pragma once

// Internal to the kernels: the fade of the Ex kernels near the frame
// borders.  Within `reach` pixels (D) of a border the factor is `scale`
// times the distance to the border; elsewhere it is `middle`.  The test for
// the far border runs last and wins where the two zones overlap.

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace common::kernels::detail {

struct EdgeFade {
    int reach = 0;
    int scale = 0;
    int middle = 0;

    int at(int position, int size) const {
        int factor = middle;
        if (position <= reach) factor = scale * position;
        if (position >= size - 1 - reach) factor = scale * (size - 1 - position);
        return factor;
    }
};

// A zone is at most reach + 1 pixels wide; reach is half a byte's value,
// at most 127 (50 for percentages within 0..100).
inline constexpr int kMaxZone = 128;

// Splits the columns [x0, x1) of a frameWidth-wide row into the zone near
// the left border, the middle and the zone near the right border, calling
// middle(x, count) for the constant part and zone(x, count, factors) for
// the zones with one factor per pixel, each a Factor.
template <typename Factor, typename Middle, typename Zone>
void splitRow(int x0, int x1, int frameWidth, const EdgeFade& fade, Middle middle, Zone zone) {
    const int rightStart = std::max(x0, frameWidth - 1 - fade.reach);
    const int leftEnd = std::min({x1, fade.reach + 1, rightStart});
    const int middleStart = std::max(x0, fade.reach + 1);
    const int middleEnd = std::min(x1, rightStart);
    auto faded = [&](int first, int end) {
        Factor factors[kMaxZone];
        for (int x = first; x < end; ++x)
            factors[x - first] = static_cast<Factor>(fade.at(x, frameWidth));
        zone(first, end - first, static_cast<const Factor*>(factors));
    };
    if (x0 < leftEnd) faded(x0, leftEnd);
    if (middleStart < middleEnd) middle(middleStart, middleEnd - middleStart);
    if (rightStart < x1) faded(rightStart, x1);
}

}  // namespace common::kernels::detail

namespace common::kernels::detail {

// Walks the visible rows of a picture whose pixel (j, i) lands on
// (x0 + j, y0 + i): for each row i it calls constant(i, j, n, factorAt(y))
// for a run of n pixels from source column j, and, with a fade along X,
// faded(i, j, n, factors) for the zones near the borders, one Factor a pixel.
template <typename Factor, typename FactorAt, typename Constant, typename Faded>
void walkRows(int col0, int col1, int row0, int row1, int x0, int y0, int frameWidth,
              const EdgeFade* fadeAlongX, FactorAt factorAt, Constant constant, Faded faded) {
    for (int i = row0; i < row1; ++i) {
        const unsigned factor = static_cast<unsigned>(factorAt(y0 + i));
        if (!fadeAlongX) {
            constant(i, col0, col1 - col0, factor);
            continue;
        }
        splitRow<Factor>(
            x0 + col0, x0 + col1, frameWidth, *fadeAlongX,
            [&](int x, int n) { constant(i, x - x0, n, factor); },
            [&](int x, int n, const Factor* factors) { faded(i, x - x0, n, factors); });
    }
}

// walkRows for a kernel with two forms: the row loops of rows.h for factors
// within the contract (narrow(i, j, n, factor) and narrowFaded(i, j, n,
// factors)), and, with kWide, the wide loops, to which both kinds of run go
// as wide(i, j, n, factorAt) with factorAt(k) the factor of the run's pixel k.
template <bool kWide, typename FactorAt, typename Narrow, typename NarrowFaded, typename Wide>
void walkRowsOfForm(int col0, int col1, int row0, int row1, int x0, int y0, int frameWidth,
                    const EdgeFade* fadeAlongX, FactorAt factorAt, Narrow narrow,
                    NarrowFaded narrowFaded, Wide wide) {
    using Factor = std::conditional_t<kWide, std::uint16_t, std::uint8_t>;
    walkRows<Factor>(
        col0, col1, row0, row1, x0, y0, frameWidth, fadeAlongX, factorAt,
        [&](int i, int j, int n, unsigned factor) {
            if constexpr (kWide)
                wide(i, j, n, [factor](int) { return factor; });
            else
                narrow(i, j, n, factor);
        },
        [&](int i, int j, int n, const Factor* factors) {
            if constexpr (kWide)
                wide(i, j, n, [factors](int k) { return static_cast<unsigned>(factors[k]); });
            else
                narrowFaded(i, j, n, factors);
        });
}

// Calls draw(std::true_type{}) for factors outside the contract, where the
// wide loops must draw, else draw(std::false_type{}).
template <typename Draw>
void inForm(bool wide, Draw draw) {
    if (wide)
        draw(std::true_type{});
    else
        draw(std::false_type{});
}

}  // namespace common::kernels::detail
