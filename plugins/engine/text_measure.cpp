#include "plugins/engine/text_measure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/gdi/text_path.h"

namespace engine {

namespace {

constexpr long long kMaxInt = std::numeric_limits<int>::max();

long long roundHalfEven(double v) { return static_cast<long long>(std::nearbyint(v)); }

// Sizes stop at +-INT_MAX instead of wrapping round.
int saturate(long long v) { return static_cast<int>(std::clamp(v, -kMaxInt, kMaxInt)); }

int scaled(int v, int scale) { return saturate(static_cast<long long>(v) * scale); }

// Divides rounding up, without the sum overflowing.
int divideRoundingUp(int v, int scale) {
    return static_cast<int>((static_cast<long long>(v) + scale - 1) / scale);
}

}  // namespace

platform::gdi::LogicalFont scaledFont(platform::gdi::LogicalFont font, int scale) {
    font.height = scaled(font.height, scale);
    font.width = scaled(font.width, scale);
    return font;
}

TextMeasure measureText(const platform::gdi::LogicalFont& font, int scale, std::string_view gbk) {
    TextMeasure m;
    if (gbk.empty() || scale < 1) return m;
    platform::gdi::TextSize extent = platform::gdi::textExtent(scaledFont(font, scale), gbk);
    m.width = divideRoundingUp(extent.width, scale);
    m.height = divideRoundingUp(extent.height, scale);
    // An italic font leans past its advances; widen by 0.3 of the mean
    // advance per byte of the text.
    if (font.italic)
        m.width = saturate(m.width + roundHalfEven(static_cast<double>(m.width) /
                                                   static_cast<double>(gbk.size()) * 0.3));

    const double angle = font.escapement * std::numbers::pi / 1800.0;
    if (angle == 0) return m;
    // The corners of the box turned about its centre; the first is where the
    // text's own top-left corner goes.
    const double hw = m.width / 2.0, hh = m.height / 2.0;
    const double c = std::cos(-angle), s = std::sin(-angle);
    const double corners[4][2] = {{hh * s - hw * c, -hw * s - hh * c},
                                  {hw * c + hh * s, hw * s - hh * c},
                                  {-hw * c - hh * s, hh * c - hw * s},
                                  {hw * c - hh * s, hw * s + hh * c}};
    long long xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = roundHalfEven(corners[i][0]);
        ys[i] = roundHalfEven(corners[i][1]);
    }
    m.width = saturate(*std::max_element(xs, xs + 4) - *std::min_element(xs, xs + 4));
    m.height = saturate(*std::max_element(ys, ys + 4) - *std::min_element(ys, ys + 4));
    m.offsetX = saturate(m.width / 2 + xs[0]);
    m.offsetY = saturate(m.height / 2 + ys[0]);
    return m;
}

}  // namespace engine
