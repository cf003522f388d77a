#include "platform/gdi/text_path.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "platform/gdi/font_cache.h"

namespace platform::gdi {

namespace {

// Turns cell coordinates (x along the baseline, y down from the cell's top)
// by the escapement and moves them to the origin.
struct CellTransform {
    float cosA;
    float sinA;
    PathPoint origin;

    explicit CellTransform(int escapementTenths, PathPoint at) : origin(at) {
        double angle = escapementTenths * std::numbers::pi / 1800.0;
        cosA = static_cast<float>(std::cos(angle));
        sinA = static_cast<float>(std::sin(angle));
    }
    // Counter-clockwise on the screen: the baseline runs along (cos a, -sin a).
    PathPoint operator()(float x, float y) const {
        return {origin.x + x * cosA + y * sinA, origin.y - x * sinA + y * cosA};
    }
};

// A bar from x0 to x1 between top and top + thickness, wound like the
// face's outer contours so that it unites with the glyphs under the
// non-zero rule.
void addBar(Path& path, const CellTransform& at, float x0, float x1, float top, float thickness,
            bool clockwiseOuter) {
    float bottom = top + thickness;
    // With y downwards a contour that runs clockwise in font units (y up)
    // goes left-top, right-top, right-bottom, left-bottom.
    PathPoint corners[4] = {at(x0, top), at(x1, top), at(x1, bottom), at(x0, bottom)};
    if (!clockwiseOuter) std::swap(corners[1], corners[3]);
    path.add(corners[0], kPathMoveTo);
    path.add(corners[1], kPathLineTo);
    path.add(corners[2], kPathLineTo);
    path.add(corners[3], kPathLineTo | kPathClose);
}

}  // namespace

TextSize textExtent(const LogicalFont& font, std::string_view gbk) {
    std::u32string text = detail::decodeGbk(gbk);
    std::lock_guard lock(detail::fontLock());
    detail::FontInstance& instance = detail::fontInstance(font);
    // A long text at a huge size stops at the largest width rather than
    // wrapping round to a negative one.
    long long width = 0;
    for (char32_t c : text)
        width = std::min<long long>(width + instance.glyph(c).advancePx,
                                    std::numeric_limits<int>::max());
    TextSize size;
    size.width = static_cast<int>(width);
    size.height = instance.metrics().ascentPx + instance.metrics().descentPx;
    return size;
}

Path textPath(const LogicalFont& font, std::string_view gbk, PathPoint origin) {
    std::u32string text = detail::decodeGbk(gbk);
    std::lock_guard lock(detail::fontLock());
    detail::FontInstance& instance = detail::fontInstance(font);
    const detail::FontMetrics& metrics = instance.metrics();
    CellTransform at(font.escapement, origin);
    Path path;
    float penX = 0;
    const auto baseline = static_cast<float>(metrics.ascentPx);
    for (char32_t c : text) {
        const detail::Glyph& glyph = instance.glyph(c);
        for (std::size_t i = 0; i < glyph.points.size(); ++i)
            path.add(at(penX + glyph.points[i].x, baseline + glyph.points[i].y), glyph.types[i]);
        penX += static_cast<float>(glyph.advancePx);
    }
    if (penX > 0 && font.underline)
        addBar(path, at, 0, penX, baseline + metrics.underlineTopPx, metrics.underlineThicknessPx,
               metrics.clockwiseOuter);
    if (penX > 0 && font.strikeOut)
        addBar(path, at, 0, penX, baseline + metrics.strikeOutTopPx, metrics.strikeOutThicknessPx,
               metrics.clockwiseOuter);
    return path;
}

int missingGlyphCount(const LogicalFont& font, std::string_view gbk) {
    std::u32string text = detail::decodeGbk(gbk);
    std::lock_guard lock(detail::fontLock());
    detail::FontInstance& instance = detail::fontInstance(font);
    int missing = 0;
    for (char32_t c : text) missing += instance.glyph(c).missing ? 1 : 0;
    return missing;
}

void dropCachedGlyphs() {
    std::lock_guard lock(detail::fontLock());
    detail::dropCachedGlyphs();
}

std::string fontFilePath(const LogicalFont& font) {
    std::lock_guard lock(detail::fontLock());
    return detail::fontInstance(font).primaryFile();
}

}  // namespace platform::gdi
