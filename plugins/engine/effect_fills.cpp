/*
 * Paints the 24-bit pictures that text is filled through: a gradient, a noisy colour or a texture.
 * Each fill function first resets the bitmap to the wanted size, with negative sizes taken as 0,
 * and then writes blue, green, red bytes row by row. addNoise() is the exception, as it alters a
 * fill that is already painted. textureFill() lays the font colour down first and blends the
 * picture over it with drawOver(), so transparent parts show that colour.
 */
#include "plugins/engine/effect_fills.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace engine {

using platform::gdi::Bitmap;
using platform::gdi::PixelFormat;

namespace {

using Bgr = std::array<std::uint8_t, 3>;

Bgr bgrOf(Color c) {
    return {platform::gdi::blueOf(c), platform::gdi::greenOf(c), platform::gdi::redOf(c)};
}

void fillColor(Bitmap& fill, Color color) {
    const Bgr bgr = bgrOf(color);
    for (int y = 0; y < fill.height(); ++y) {
        std::uint8_t* p = fill.row(y);
        for (int x = 0; x < fill.width(); ++x, p += 3) std::memcpy(p, bgr.data(), 3);
    }
}

std::uint8_t clampByte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// Lays premultiplied ARGB pixels over the fill with their top-left corner at
// (left, top); what falls outside the fill is cut off.
void drawOver(Bitmap& fill, const QImage& picture, int left, int top) {
    // The bounds are in fill coordinates. With left = -5, a picture 20 wide and a fill 10 wide, x
    // runs 0..9 and reads picture columns 5..14. With no overlap x1 <= x0 and nothing is drawn.
    const int x0 = std::max(0, left), x1 = std::min(fill.width(), left + picture.width());
    const int y0 = std::max(0, top), y1 = std::min(fill.height(), top + picture.height());
    for (int y = y0; y < y1; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(picture.constScanLine(y - top));
        std::uint8_t* dst = fill.row(y);
        for (int x = x0; x < x1; ++x) {
            const QRgb s = src[x - left];
            // The source channels already carry their alpha, so only the fill is scaled. Alpha 128
            // with blue 128 over 100 gives 128 + (100 * 127 + 127) / 255 = 178; the 127 rounds to
            // nearest.
            const int keep = 255 - qAlpha(s);
            std::uint8_t* p = dst + x * 3;
            p[0] = clampByte(qBlue(s) + (p[0] * keep + 127) / 255);
            p[1] = clampByte(qGreen(s) + (p[1] * keep + 127) / 255);
            p[2] = clampByte(qRed(s) + (p[2] * keep + 127) / 255);
        }
    }
}

}  // namespace

void gradientFill(Bitmap& fill, int width, int height, const TAAGradual& gradual) {
    fill.reset(std::max(0, width), std::max(0, height), PixelFormat::Bgr24);
    // Past this point width and height are positive, which keeps the division by n and the ramp
    // size valid.
    if (fill.empty()) return;
    const TGradualStyle style = gradual.Style();
    const bool alongWidth =
        style == gsLeftToRight || style == gsRightToLeft || style == gsCenterToLR;
    const bool centre = style == gsCenterToLR || style == gsCenterToTB;
    const bool forward = style == gsLeftToRight || style == gsTopToBottom;
    // The centre styles are not forward, so their ramp starts at the outer edge with the end
    // colour and runs inwards to the start colour.
    const Bgr from = bgrOf(forward ? gradual.StartColor() : gradual.EndColor());
    const Bgr to = bgrOf(forward ? gradual.EndColor() : gradual.StartColor());

    const int length = alongWidth ? width : height;
    // Rounds up so that an odd length has its middle entry computed: length 5 gives n = 3, and the
    // mirroring below copies entries 0 and 1 to 4 and 3.
    const int n = centre ? (length + 1) / 2 : length;
    std::vector<Bgr> ramp(static_cast<std::size_t>(length));
    // Dividing by n means the last step stops short of the target: 0 to 255 over 4 entries gives
    // 0, 63, 127, 191.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            ramp[i][k] = static_cast<std::uint8_t>(from[k] + i * (to[k] - from[k]) / n);
    if (centre)
        for (int i = 0; i < n; ++i) ramp[length - 1 - i] = ramp[i];

    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = fill.row(y);
        for (int x = 0; x < width; ++x, p += 3) std::memcpy(p, ramp[alongWidth ? x : y].data(), 3);
    }
}

void noiseFill(Bitmap& fill, int width, int height, Color fontColor, int noise, Random& random) {
    fill.reset(std::max(0, width), std::max(0, height), PixelFormat::Bgr24);
    const Bgr base = bgrOf(fontColor);
    for (int y = 0; y < fill.height(); ++y) {
        std::uint8_t* p = fill.row(y);
        for (int x = 0; x < fill.width(); ++x, p += 3)
            for (int k = 0; k < 3; ++k) p[k] = clampByte(base[k] + random.below(noise) - noise / 2);
    }
}

void addNoise(Bitmap& fill, int noise, Random& random) {
    for (int y = 0; y < fill.height(); ++y) {
        std::uint8_t* p = fill.row(y);
        for (int i = 0; i < fill.width() * 3; ++i)
            p[i] = clampByte(p[i] + random.below(noise) - noise / 2);
    }
}

void textureFill(Bitmap& fill, int width, int height, Color fontColor, const TAATexture& texture) {
    fill.reset(std::max(0, width), std::max(0, height), PixelFormat::Bgr24);
    fillColor(fill, fontColor);
    const TexturePicture& picture = texture.Picture();
    if (fill.empty() || picture.Empty()) return;
    const QImage& image = picture.Image();
    const int pw = image.width(), ph = image.height();
    switch (texture.Mode()) {
        case tmTiled:
            // The <= adds a tile for the remainder: height 100 with ph 30 draws at 0, 30, 60 and
            // 90. When ph divides the height exactly, the extra tile falls outside and drawOver()
            // cuts it off.
            for (int row = 0; row <= height / ph; ++row)
                for (int column = 0; column <= width / pw; ++column)
                    drawOver(fill, image, column * pw, row * ph);
            break;
        case tmStretched: {
            // The picture over the font colour, then stretched pixel by pixel.
            Bitmap flat(pw, ph, PixelFormat::Bgr24);
            fillColor(flat, fontColor);
            drawOver(flat, image, 0, 0);
            // Nearest-pixel scaling: 2 picture rows over a height of 5 give source rows 0, 0, 0,
            // 1, 1. The products are long long so that large sizes cannot overflow int.
            for (int y = 0; y < height; ++y) {
                const std::uint8_t* src =
                    flat.row(static_cast<int>(static_cast<long long>(y) * ph / height));
                std::uint8_t* dst = fill.row(y);
                for (int x = 0; x < width; ++x)
                    std::memcpy(dst + x * 3, src + static_cast<long long>(x) * pw / width * 3, 3);
            }
            break;
        }
        case tmCenter:
            // A picture larger than the fill gives negative offsets, so it is cropped on both
            // sides and its middle stays visible.
            drawOver(fill, image, (width - pw) / 2, (height - ph) / 2);
            break;
        case tmNormal:
        default:
            drawOver(fill, image, 0, 0);
            break;
    }
}

}  // namespace engine
