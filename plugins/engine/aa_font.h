#pragma once

#include <string_view>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/text_path.h"
#include "plugins/engine/aa_blend.h"
#include "plugins/engine/aa_mask.h"
#include "plugins/engine/effect.h"
#include "plugins/engine/random.h"

namespace engine {

// Draws anti-aliased text onto a canvas: its mask renders the text, its
// blender lays it in.  The canvas is not owned and must outlive the
// renderer (or be taken away with SetCanvas(nullptr)).  UI thread only.
class TAAFont {
public:
    explicit TAAFont(platform::gdi::Canvas* canvas);
    virtual ~TAAFont() = default;
    TAAFont(const TAAFont&) = delete;
    TAAFont& operator=(const TAAFont&) = delete;

    // The size the text takes in target pixels.
    virtual platform::gdi::TextSize TextExtent(std::string_view gbk);
    virtual int TextHeight(std::string_view gbk) { return TextExtent(gbk).height; }
    virtual int TextWidth(std::string_view gbk) { return TextExtent(gbk).width; }

    TAAQuality Quality() const { return mask_.Quality(); }
    void SetQuality(TAAQuality quality) { mask_.SetQuality(quality); }

    platform::gdi::Canvas* Canvas() const { return canvas_; }
    void SetCanvas(platform::gdi::Canvas* canvas) { canvas_ = canvas; }
    TAAMask& Mask() { return mask_; }
    TAABlend& Blender() { return blend_; }

protected:
    platform::gdi::Canvas* canvas_;
    TAAMask mask_;
    TAABlend blend_;
};

// The renderer with effects.  After a draw it keeps the masks it used as
// 24-bit grey pictures (blue = green = red = coverage), each the size of
// the measured text without the shadow's growth: TextMask always,
// StrokeMask while the stroke is on, ShadowMask while the shadow is on.
class TAAFontEx : public TAAFont {
public:
    explicit TAAFontEx(platform::gdi::Canvas* canvas);

    // With a rotation, measured in the rotated font; with the shadow on,
    // grown by the absolute shadow offsets.
    platform::gdi::TextSize TextExtent(std::string_view gbk) override;

    // Draws the text with every effect, its top-left corner at (x, y).
    // A text beyond the render's limits raises ETextTooLarge with nothing
    // drawn and the kept masks as they were.
    void DrawEffectText(int x, int y, std::string_view gbk);

    TAAEffect& Effect() { return effect_; }
    const TAAEffect& Effect() const { return effect_; }
    const platform::gdi::Bitmap& TextMask() const { return textMask_; }
    const platform::gdi::Bitmap& ShadowMask() const { return shadowMask_; }
    const platform::gdi::Bitmap& StrokeMask() const { return strokeMask_; }

private:
    void fillAndBlend(int x, int y);

    TAAEffect effect_;
    platform::gdi::Bitmap textMask_;
    platform::gdi::Bitmap shadowMask_;
    platform::gdi::Bitmap strokeMask_;
    Random random_;
};

}  // namespace engine
