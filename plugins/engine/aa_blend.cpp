#include "plugins/engine/aa_blend.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/canvas.h"
#include "plugins/engine/aa_font.h"
#include "plugins/engine/aa_mask.h"

namespace engine {

using platform::gdi::Bitmap;
using platform::gdi::Color;
using platform::gdi::PixelFormat;

namespace {

// Moves a colour towards `to` by f/256; f = 255 sets it, f = 0 leaves it.
inline void blendPixel(std::uint8_t* p, int f, const std::uint8_t* to) {
    if (f == 0) return;
    if (f == 255) {
        p[0] = to[0], p[1] = to[1], p[2] = to[2];
        return;
    }
    for (int k = 0; k < 3; ++k)
        p[k] = static_cast<std::uint8_t>(p[k] + ((f * (to[k] - p[k])) >> 8));
}

// The rectangle shared by a w x h area at (x, y) and the canvas.
struct Overlap {
    int x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

Overlap overlap(const Bitmap& canvas, int x, int y, int w, int h) {
    return {std::max(0, x), std::max(0, y), std::min(canvas.width(), x + w),
            std::min(canvas.height(), y + h)};
}

}  // namespace

void TAABlend::Blend(const TAAMask& mask, int x, int y, Color textColor, bool strokeOn,
                     Color strokeColor, int alphaPercent) {
    blend(mask, x, y, nullptr, textColor, strokeOn, strokeColor, alphaPercent);
}

void TAABlend::BlendPicture(const TAAMask& mask, int x, int y, bool strokeOn, Color strokeColor,
                            int alphaPercent) {
    if (fill_.format() != PixelFormat::Bgr24 || fill_.width() != mask.Width() ||
        fill_.height() != mask.Height())
        throw EInvalidForeBmp();
    blend(mask, x, y, &fill_, 0, strokeOn, strokeColor, alphaPercent);
}

// The canvas under the mask is the working picture: blended in place
// where the two overlap (what lies outside the canvas would be thrown away
// anyway).  A solid brush first lays its box.
void TAABlend::blend(const TAAMask& mask, int x, int y, const Bitmap* fill, Color textColor,
                     bool strokeOn, Color strokeColor, int alphaPercent) {
    platform::gdi::Canvas* canvas = owner_ ? owner_->Canvas() : nullptr;
    if (!canvas || !canvas->bitmap || canvas->bitmap->format() != PixelFormat::Bgr24) return;
    Bitmap& target = *canvas->bitmap;
    const int w = mask.Width(), h = mask.Height();
    if (w <= 0 || h <= 0) return;
    const Overlap area = overlap(target, x, y, w, h);
    if (area.empty()) return;

    if (canvas->brush.style != platform::gdi::BrushStyle::Clear) {
        const Color b = canvas->brush.color;
        const std::uint8_t bgr[3] = {platform::gdi::blueOf(b), platform::gdi::greenOf(b),
                                     platform::gdi::redOf(b)};
        for (int ty = area.y0; ty < area.y1; ++ty)
            for (int tx = area.x0; tx < area.x1; ++tx) std::memcpy(target.row(ty) + tx * 3, bgr, 3);
    }

    // An opacity outside 0..100 would push colours past their range.
    const int c = std::clamp(alphaPercent, 0, 100) * 256 / 100;
    const std::uint8_t stroke[3] = {platform::gdi::blueOf(strokeColor),
                                    platform::gdi::greenOf(strokeColor),
                                    platform::gdi::redOf(strokeColor)};
    const std::uint8_t text[3] = {platform::gdi::blueOf(textColor),
                                  platform::gdi::greenOf(textColor),
                                  platform::gdi::redOf(textColor)};
    for (int ty = area.y0; ty < area.y1; ++ty) {
        const int my = ty - y;
        std::uint8_t* p = target.row(ty) + area.x0 * 3;
        const std::uint8_t* textRow = mask.TextMaskRow(my);
        const std::uint8_t* strokeRow = strokeOn ? mask.StrokeMaskRow(my) : nullptr;
        const std::uint8_t* fillRow = fill ? fill->row(my) : nullptr;
        for (int mx = area.x0 - x; mx < area.x1 - x; ++mx, p += 3) {
            if (strokeRow && strokeRow[mx]) blendPixel(p, (strokeRow[mx] * c) >> 8, stroke);
            if (textRow[mx])
                blendPixel(p, (textRow[mx] * c) >> 8, fillRow ? fillRow + mx * 3 : text);
        }
    }
}

}  // namespace engine
