/*
 * Lays a 24-bit picture over a frame through an 8-bit mask, so that the mask byte and the opacity
 * together decide how much of each source pixel shows. Blend and BlendEx check the three formats
 * and settle how the factor varies, and the shared draw clips, takes the key colour and passes
 * runs to the row loops. The same column and row address the source and the mask, while the frame
 * position is shifted by the placement point.
 */
#include "common/kernels/mask_blend.h"

#include "common/kernels/clip.h"
#include "common/kernels/edge_fade.h"
#include "common/kernels/rows.h"

namespace common::kernels {

namespace {

bool usable(const ConstImageView& source, const ImageView& destination,
            const ConstImageView& mask) {
    return detail::isBgr24(source) && detail::isBgr24(destination) && detail::isGray8(mask);
}

// Draws with the factor factorAt(y) for frame row y, or, with fadeAlongX,
// faded across each row.  Pixels beyond the mask are not drawn.  Factors
// above 100 go through the wide loops.
template <typename FactorAt>
void draw(std::uint8_t alpha, const ConstImageView& source, const ImageView& destination,
          const ConstImageView& mask, Point at, const detail::EdgeFade* fadeAlongX,
          FactorAt factorAt) {
    // The second cut limits the area to the mask's size, so a mask smaller than the source is
    // never read past its end.
    const detail::Area a =
        detail::within(detail::visibleArea(source.width, source.height, at.x, at.y,
                                           destination.width, destination.height),
                       mask.width, mask.height);
    if (a.empty()) return;
    // The key is taken from the whole source, not from the visible area, so the same colour stays
    // transparent when the top-left corner is clipped away.
    const rows::Key key = rows::keyOf(source);
    auto dst = [&](int i, int j) { return destination.pixel(at.x + j, at.y + i); };
    detail::inForm(alpha > 100, [&](auto wide) {
        detail::walkRowsOfForm<wide()>(
            a.col0, a.col1, a.row0, a.row1, at.x, at.y, destination.width, fadeAlongX, factorAt,
            [&](int i, int j, int n, unsigned factor) {
                rows::maskBlend(dst(i, j), source.pixel(j, i), mask.pixel(j, i), n, key, factor);
            },
            [&](int i, int j, int n, const std::uint8_t* factors) {
                rows::maskBlendFaded(dst(i, j), source.pixel(j, i), mask.pixel(j, i), n, key,
                                     factors);
            },
            [&](int i, int j, int n, auto factorOf) {
                rows::wide::maskBlend(dst(i, j), source.pixel(j, i), mask.pixel(j, i), n, key,
                                      factorOf);
            });
    });
}

}  // namespace

void Blend(const ConstImageView& source, const ImageView& destination, const ConstImageView& mask,
           Point at, std::uint8_t alpha) {
    if (!usable(source, destination, mask)) return;
    draw(alpha, source, destination, mask, at, nullptr, [alpha](int) { return alpha; });
}

void BlendEx(const ConstImageView& source, const ImageView& destination, const ConstImageView& mask,
             Point at, std::uint8_t alpha, std::uint8_t axis, char edgeFlag) {
    if (edgeFlag == 'B') return Blend(source, destination, mask, at, alpha);
    if (edgeFlag != 'A') return;
    if (!usable(source, destination, mask)) return;
    // With alpha 80, a pixel ten away from the border gets factor 20, and a mask byte of 255 there
    // gives an opacity of (20 * 255) >> 8 = 19.
    const detail::EdgeFade fade{alpha >> 1, 2, alpha};
    if (axis == 0) {
        draw(alpha, source, destination, mask, at, &fade, [alpha](int) { return alpha; });
    } else if (axis == 1) {
        // y is a frame row, not a source row, so the fade stays at the frame's top and bottom
        // wherever the picture is placed.
        draw(alpha, source, destination, mask, at, nullptr,
             [&fade, &destination](int y) { return fade.at(y, destination.height); });
    } else {
        draw(alpha, source, destination, mask, at, nullptr, [alpha](int) { return alpha; });
    }
}

}  // namespace common::kernels
