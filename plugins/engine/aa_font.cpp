#include "plugins/engine/aa_font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "plugins/engine/effect_fills.h"

namespace engine {

using platform::gdi::Bitmap;
using platform::gdi::PixelFormat;
using platform::gdi::TextSize;

namespace {

// A mask as a 24-bit grey picture.
void toGreyPicture(const platform::gdi::ConstImageView& mask, Bitmap& picture) {
    picture.reset(std::max(0, mask.width), std::max(0, mask.height), PixelFormat::Bgr24);
    if (mask.empty()) return;
    for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t* src = mask.row(y);
        std::uint8_t* dst = picture.row(y);
        for (int x = 0; x < mask.width; ++x, dst += 3) dst[0] = dst[1] = dst[2] = src[x];
    }
}

// Gives the canvas a font turned by the effect's angle while it lives, and
// puts the font back on every way out.
class RotatedFont {
public:
    RotatedFont(platform::gdi::Canvas& canvas, int angleDegrees)
        : canvas_(canvas), saved_(canvas.font) {
        if (angleDegrees != 0) canvas.font.logical.escapement = angleDegrees * 10;
    }
    ~RotatedFont() { canvas_.font = saved_; }
    RotatedFont(const RotatedFont&) = delete;
    RotatedFont& operator=(const RotatedFont&) = delete;

private:
    platform::gdi::Canvas& canvas_;
    platform::gdi::Font saved_;
};

}  // namespace

TAAFont::TAAFont(platform::gdi::Canvas* canvas) : canvas_(canvas), mask_(this), blend_(this) {}

TextSize TAAFont::TextExtent(std::string_view gbk) {
    const TextMeasure m = mask_.MeasureText(gbk);
    return {m.width, m.height};
}

TAAFontEx::TAAFontEx(platform::gdi::Canvas* canvas) : TAAFont(canvas) {}

TextSize TAAFontEx::TextExtent(std::string_view gbk) {
    if (!canvas_) return {};
    TextSize size;
    {
        RotatedFont rotated(*canvas_, effect_.Angle());
        size = TAAFont::TextExtent(gbk);
    }
    if (effect_.Shadow().Enabled()) {
        size.width += std::abs(effect_.Shadow().OffsetX());
        size.height += std::abs(effect_.Shadow().OffsetY());
    }
    return size;
}

TAAStatus TAAFontEx::TryTextExtent(std::string_view gbk, TextSize& size) noexcept {
    return Guarded([&] { size = TextExtent(gbk); });
}

TAAStatus TAAFontEx::TryDrawEffectText(int x, int y, std::string_view gbk) noexcept {
    return Guarded([&] { DrawEffectText(x, y, gbk); });
}

void TAAFontEx::DrawEffectText(int x, int y, std::string_view gbk) {
    AsEngineErrors([&] { drawEffectText(x, y, gbk); });
}

// The pipeline: render the masks, shape the text mask (outline, spray,
// mirrors), keep the masks, lay in the shadow from a blurred copy, blur the
// text itself and finally fill and blend it.  The kept TextMask is taken
// before the blur, so it stays sharp.
void TAAFontEx::drawEffectText(int x, int y, std::string_view gbk) {
    if (!canvas_ || gbk.empty()) return;
    RotatedFont rotated(*canvas_, effect_.Angle());
    const TAAShadow& shadow = effect_.Shadow();
    const bool shadowOn = shadow.Enabled();

    int textX = x, textY = y;
    if (shadowOn) {
        textX = x + std::max(-static_cast<int>(shadow.OffsetX()), 0);
        textY = y + std::max(-static_cast<int>(shadow.OffsetY()), 0);
    }
    const TAAPath& path = effect_.Path();
    mask_.RenderMask(gbk, path.Enabled(), path.Width());

    if (effect_.Outline()) mask_.EdgeOutline();
    if (effect_.Spray() > 0) mask_.SprayMask(effect_.Spray());
    if (effect_.HorzMirror()) mask_.MirrorHorizontal();
    if (effect_.VertMirror()) mask_.MirrorVertical();

    toGreyPicture(mask_.TextMaskView(), textMask_);
    if (path.Enabled()) toGreyPicture(mask_.StrokeMaskView(), strokeMask_);
    const int shadowX = x + std::max(static_cast<int>(shadow.OffsetX()), 0);
    const int shadowY = y + std::max(static_cast<int>(shadow.OffsetY()), 0);
    textOrigin_ = {textX, textY};
    shadowOrigin_ = shadowOn ? TAAPoint{shadowX, shadowY} : textOrigin_;
    shadowDrawn_ = shadowOn;

    // The text goes over the shadow with a clear brush; the brush style is
    // put back on every way out.
    struct BrushRestore {
        platform::gdi::Brush& brush;
        platform::gdi::BrushStyle style;
        ~BrushRestore() { brush.style = style; }
    } restoreBrush{canvas_->brush, canvas_->brush.style};
    if (shadowOn) {
        TAAMask copy(this);
        copy.Assign(mask_);
        if (shadow.Blur() > 0) copy.BlurMask(shadow.Blur());
        blend_.Blend(copy, shadowX, shadowY, shadow.GetColor(), false, 0,
                     shadow.Alpha() * effect_.Alpha() / 100);
        toGreyPicture(copy.TextMaskView(), shadowMask_);
        canvas_->brush.style = platform::gdi::BrushStyle::Clear;
    }

    if (effect_.Blur() > 0) mask_.BlurMask(effect_.Blur());
    fillAndBlend(textX, textY);
}

// The first fill that applies: texture (with a picture), gradient, noise,
// else the plain font colour.
void TAAFontEx::fillAndBlend(int x, int y) {
    const TAAPath& path = effect_.Path();
    const int w = mask_.Width(), h = mask_.Height();
    const int noise = effect_.Noise();
    Bitmap& fill = blend_.ForeBmp();
    const platform::gdi::Color fontColor = canvas_->font.color;
    bool throughFill = true;
    if (effect_.Texture().Enabled() && !effect_.Texture().Picture().Empty()) {
        textureFill(fill, w, h, fontColor, effect_.Texture());
        if (noise > 0) addNoise(fill, noise, random_);
    } else if (effect_.Gradual().Enabled()) {
        gradientFill(fill, w, h, effect_.Gradual());
        if (noise > 0) addNoise(fill, noise, random_);
    } else if (noise > 0) {
        noiseFill(fill, w, h, fontColor, noise, random_);
    } else {
        throughFill = false;
    }
    if (throughFill)
        blend_.BlendPicture(mask_, x, y, path.Enabled(), path.GetColor(), effect_.Alpha());
    else
        blend_.Blend(mask_, x, y, fontColor, path.Enabled(), path.GetColor(), effect_.Alpha());
}

}  // namespace engine
