/*
 * Lays one colour over a 24-bit picture through an 8-bit mask, with an optional fade near the
 * frame borders. Both entry points check the formats, turn the opacity into a factor k, clip the
 * mask to the frame and leave the painting to draw. That walks the clipped rows and passes runs of
 * pixels to one of three row loops: constant factor, one factor per pixel, or the wide form. No
 * state outlives a call.
 */
#include "common/kernels/shadow_blend.h"

#include "common/kernels/clip.h"
#include "common/kernels/colour.h"
#include "common/kernels/edge_fade.h"
#include "common/kernels/rows.h"

namespace common::kernels {

namespace {

// Draws the mask's columns and rows in `area`, pixel (j, i) landing on
// landing + (j, i), with factorAt(y) per frame row or faded along X.
// Opacities above 100 (factors above 256) go through the wide loops.
template <typename FactorAt>
void draw(std::uint8_t opacity, std::int32_t shadowColour, const ConstImageView& mask,
          const ImageView& destination, const detail::Area& area, Point landing,
          const detail::EdgeFade* fadeAlongX, FactorAt factorAt) {
    // Has to precede any use of landing, which landingArea leaves at (0, 0) when nothing is
    // visible.
    if (area.empty()) return;
    const Rgb colour = resolveColour(shadowColour);
    auto dst = [&](int i, int j) { return destination.pixel(landing.x + j, landing.y + i); };
    // Opacity 100 gives factor 256, and 256 * 255 = 65280 still fits 16 bits; opacity 101 gives
    // 258, and 258 * 255 = 65790 does not.
    detail::inForm(opacity > 100, [&](auto wide) {
        detail::walkRowsOfForm<wide()>(
            area.col0, area.col1, area.row0, area.row1, landing.x, landing.y, destination.width,
            fadeAlongX, factorAt,
            [&](int i, int j, int n, unsigned factor) {
                rows::shadow(dst(i, j), mask.pixel(j, i), n, colour, factor);
            },
            [&](int i, int j, int n, const std::uint8_t* factors) {
                rows::shadowFaded(dst(i, j), mask.pixel(j, i), n, colour, factors);
            },
            [&](int i, int j, int n, auto factorOf) {
                rows::wide::shadow(dst(i, j), mask.pixel(j, i), n, colour, factorOf);
            });
    });
}

// The mask's area that lands inside the frame at at + offset.  A visible
// area guarantees that the landing point fits an int.
detail::Area landingArea(const ConstImageView& mask, const ImageView& destination, Point at,
                         int shadowX, int shadowY, Point& landing) {
    // Summed in 64 bits because position plus offset can exceed an int.
    const std::int64_t x = std::int64_t{at.x} + shadowX, y = std::int64_t{at.y} + shadowY;
    const detail::Area area =
        detail::visibleArea(mask.width, mask.height, x, y, destination.width, destination.height);
    if (!area.empty()) landing = {static_cast<int>(x), static_cast<int>(y)};
    return area;
}

bool usable(const ConstImageView& mask, const ImageView& destination) {
    return detail::isGray8(mask) && detail::isBgr24(destination);
}

}  // namespace

void BlendShadow(int shadowX, int shadowY, std::int32_t shadowColour, std::uint8_t opacity,
                 const ConstImageView& shadowMask, const ImageView& destination, Point at) {
    if (!usable(shadowMask, destination)) return;
    // Opacity 50 gives k = 128, so a mask byte of 255 yields w = 127; only from opacity 100 can w
    // reach 255 and paint the colour exactly.
    const unsigned k = (opacity << 8) / 100;
    Point landing;
    const detail::Area area = landingArea(shadowMask, destination, at, shadowX, shadowY, landing);
    draw(opacity, shadowColour, shadowMask, destination, area, landing, nullptr,
         [k](int) { return k; });
}

// The double clip applies even without a fade: with at.x = -4, shadowX = 4 and a mask 10 wide,
// columns 0..3 are dropped although they would land inside the frame, where BlendShadow draws
// them.
void BlendShadowEx(int shadowX, int shadowY, std::int32_t shadowColour, std::uint8_t opacity,
                   const ConstImageView& shadowMask, const ImageView& destination, Point at,
                   std::uint8_t axis, char edgeFlag) {
    if (!usable(shadowMask, destination)) return;
    const unsigned k = (opacity << 8) / 100;
    Point landing;
    // Clipped once as if the mask lay at `at`, then where it really lands.
    const detail::Area area =
        detail::intersect(detail::visibleArea(shadowMask.width, shadowMask.height, at.x, at.y,
                                              destination.width, destination.height),
                          landingArea(shadowMask, destination, at, shadowX, shadowY, landing));
    // At opacity 60 the fade spans 30 pixels and climbs by 5 per pixel to about 150, close to the
    // full k of 153.
    const detail::EdgeFade fade{opacity >> 1, 5, static_cast<int>(k)};
    const bool fades = edgeFlag == 'A';
    if (fades && axis == 0) {
        draw(opacity, shadowColour, shadowMask, destination, area, landing, &fade,
             [k](int) { return k; });
    } else if (fades && axis == 1) {
        // Along Y the factor is the same across a row, so it is worked out per frame row and needs
        // no per-pixel factors.
        draw(opacity, shadowColour, shadowMask, destination, area, landing, nullptr,
             [&fade, &destination](int y) { return fade.at(y, destination.height); });
    } else {
        // Any other flag or axis value draws unfaded.
        draw(opacity, shadowColour, shadowMask, destination, area, landing, nullptr,
             [k](int) { return k; });
    }
}

}  // namespace common::kernels
