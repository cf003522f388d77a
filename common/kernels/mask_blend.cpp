#include "common/kernels/mask_blend.h"

#include "common/kernels/clip.h"
#include "common/kernels/edge_fade.h"
#include "common/kernels/reference.h"
#include "common/kernels/rows.h"

namespace common::kernels {

namespace {

bool usable(const ConstImageView& source, const ImageView& destination,
            const ConstImageView& mask) {
    return detail::isBgr24(source) && detail::isBgr24(destination) && detail::isGray8(mask);
}

// Draws with the factor factorAt(y) for frame row y, or, with fadeAlongX,
// faded across each row.  Pixels beyond the mask are not drawn.
template <typename FactorAt>
void draw(const ConstImageView& source, const ImageView& destination, const ConstImageView& mask,
          Point at, const detail::EdgeFade* fadeAlongX, FactorAt factorAt) {
    const detail::Area a =
        detail::within(detail::visibleArea(source.width, source.height, at.x, at.y,
                                           destination.width, destination.height),
                       mask.width, mask.height);
    if (a.empty()) return;
    const rows::Key key = rows::keyOf(source);
    auto dst = [&](int i, int j) { return destination.pixel(at.x + j, at.y + i); };
    detail::walkRows(
        a.col0, a.col1, a.row0, a.row1, at.x, at.y, destination.width, fadeAlongX, factorAt,
        [&](int i, int j, int n, unsigned factor) {
            rows::maskBlend(dst(i, j), source.pixel(j, i), mask.pixel(j, i), n, key, factor);
        },
        [&](int i, int j, int n, const std::uint8_t* factors) {
            rows::maskBlendFaded(dst(i, j), source.pixel(j, i), mask.pixel(j, i), n, key, factors);
        });
}

}  // namespace

void Blend(const ConstImageView& source, const ImageView& destination, const ConstImageView& mask,
           Point at, std::uint8_t alpha) {
    if (alpha > 100) return reference::Blend(source, destination, mask, at, alpha);
    if (!usable(source, destination, mask)) return;
    draw(source, destination, mask, at, nullptr, [alpha](int) { return alpha; });
}

void BlendEx(const ConstImageView& source, const ImageView& destination, const ConstImageView& mask,
             Point at, std::uint8_t alpha, std::uint8_t axis, char edgeFlag) {
    if (edgeFlag == 'B') return Blend(source, destination, mask, at, alpha);
    if (edgeFlag != 'A') return;
    if (alpha > 100)
        return reference::BlendEx(source, destination, mask, at, alpha, axis, edgeFlag);
    if (!usable(source, destination, mask)) return;
    const detail::EdgeFade fade{alpha >> 1, 2, alpha};
    if (axis == 0) {
        draw(source, destination, mask, at, &fade, [alpha](int) { return alpha; });
    } else if (axis == 1) {
        draw(source, destination, mask, at, nullptr,
             [&fade, &destination](int y) { return fade.at(y, destination.height); });
    } else {
        draw(source, destination, mask, at, nullptr, [alpha](int) { return alpha; });
    }
}

}  // namespace common::kernels
