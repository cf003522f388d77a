#include "plugins/engine/text_measure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gdi/text_path.h"

namespace engine {

namespace {

int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

platform::gdi::LogicalFont scaledFont(platform::gdi::LogicalFont font, int scale) {
    font.height *= scale;
    font.width *= scale;
    return font;
}

TextMeasure measureText(const platform::gdi::LogicalFont& font, int scale, std::string_view gbk) {
    TextMeasure m;
    if (gbk.empty() || scale < 1) return m;
    platform::gdi::TextSize extent = platform::gdi::textExtent(scaledFont(font, scale), gbk);
    m.width = (extent.width + scale - 1) / scale;
    m.height = (extent.height + scale - 1) / scale;
    // An italic font leans past its advances; widen by 0.3 of the mean
    // advance per byte of the text.
    if (font.italic)
        m.width +=
            roundHalfEven(static_cast<double>(m.width) / static_cast<double>(gbk.size()) * 0.3);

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
    int xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = roundHalfEven(corners[i][0]);
        ys[i] = roundHalfEven(corners[i][1]);
    }
    m.width = *std::max_element(xs, xs + 4) - *std::min_element(xs, xs + 4);
    m.height = *std::max_element(ys, ys + 4) - *std::min_element(ys, ys + 4);
    m.offsetX = m.width / 2 + xs[0];
    m.offsetY = m.height / 2 + ys[0];
    return m;
}

}  // namespace engine
