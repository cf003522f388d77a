/*
 * Lays one 24-bit picture over another, leaving out the pixels that match the key colour. Both
 * entry points check the formats, choose how the opacity varies and hand over to one shared draw,
 * which clips once and feeds runs of pixels to the row loops. A fade along Y is only a different
 * opacity per row, while a fade along X splits each row into zones.
 */
#include "common/kernels/colour_key.h"

#include "common/kernels/clip.h"
#include "common/kernels/edge_fade.h"
#include "common/kernels/rows.h"

namespace common::kernels {

namespace {

// Draws with the opacity percentAt(y) for frame row y, or, with
// fadeAlongX, faded across each row.  Opacities above 100 go through the
// wide loops.
template <typename PercentAt>
void draw(std::uint8_t alpha, const ConstImageView& source, const ImageView& destination, Point at,
          const detail::EdgeFade* fadeAlongX, PercentAt percentAt) {
    const detail::Area a = detail::visibleArea(source.width, source.height, at.x, at.y,
                                               destination.width, destination.height);
    if (a.empty()) return;
    const rows::Key key = rows::keyOf(source);
    auto dst = [&](int i, int j) { return destination.pixel(at.x + j, at.y + i); };
    // alpha alone can pick the form because no faded opacity exceeds it: in the zones it is at
    // most 2 * (alpha >> 1), so alpha 101 gives up to 100 there and 101 between them.
    detail::inForm(alpha > 100, [&](auto wide) {
        detail::walkRowsOfForm<wide()>(
            a.col0, a.col1, a.row0, a.row1, at.x, at.y, destination.width, fadeAlongX, percentAt,
            [&](int i, int j, int n, unsigned percent) {
                rows::colourKey(dst(i, j), source.pixel(j, i), n, key, percent);
            },
            [&](int i, int j, int n, const std::uint8_t* percents) {
                rows::colourKeyFaded(dst(i, j), source.pixel(j, i), n, key, percents);
            },
            [&](int i, int j, int n, auto percentOf) {
                rows::wide::colourKey(dst(i, j), source.pixel(j, i), n, key, percentOf);
            });
    });
}

}  // namespace

bool WriteBmp(const ConstImageView& source, const ImageView& destination, Point at,
              std::uint8_t alpha) {
    if (!detail::isBgr24(source) || !detail::isBgr24(destination)) return true;
    draw(alpha, source, destination, at, nullptr, [alpha](int) { return alpha; });
    return true;
}

bool WriteBmpEx(const ConstImageView& source, const ImageView& destination, Point at,
                std::uint8_t alpha, std::uint8_t axis, char edgeFlag) {
    if (!detail::isBgr24(source) || !detail::isBgr24(destination)) return true;
    // Alpha 80 gives a reach of 40: opacity 0 at the border, 20 ten pixels in, 80 from the
    // fortieth on. Halving a byte also keeps a zone within the kMaxZone factors that splitRow
    // holds.
    const detail::EdgeFade fade{alpha >> 1, 2, alpha};
    const bool fades = edgeFlag == 'A';
    if (fades && axis == 0) {
        // The constant function still matters with a fade along X: it supplies the opacity of the
        // run between the two zones.
        draw(alpha, source, destination, at, &fade, [alpha](int) { return alpha; });
    } else if (fades && axis == 1) {
        draw(alpha, source, destination, at, nullptr,
             [&fade, &destination](int y) { return fade.at(y, destination.height); });
    } else {
        draw(alpha, source, destination, at, nullptr, [alpha](int) { return alpha; });
    }
    return true;
}

}  // namespace common::kernels
