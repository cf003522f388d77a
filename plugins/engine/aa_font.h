#pragma once

#include <string_view>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/text_path.h"
#include "plugins/engine/aa_blend.h"
#include "plugins/engine/aa_mask.h"
#include "plugins/engine/effect.h"
#include "plugins/engine/engine_error.h"
#include "plugins/engine/random.h"

namespace engine {

// A place on the canvas, in target pixels.
struct TAAPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TAAPoint&, const TAAPoint&) = default;
};

// Draws anti-aliased text onto a canvas: its mask renders the text, its
// blender lays it in.  The canvas is not owned and must outlive the
// renderer (or be taken away with SetCanvas(nullptr)).  UI thread only.
// Failures are the engine's errors (engine_error.h).
class TAAFont {
public:
    explicit TAAFont(platform::gdi::Canvas* canvas);
    virtual ~TAAFont() = default;
    TAAFont(const TAAFont&) = delete;
    TAAFont& operator=(const TAAFont&) = delete;

    // The size the text takes in target pixels (0 x 0 without a canvas).
    // EFontUnavailable or EOutOfMemory when it cannot be measured.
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
//
// The masks start at (0, 0) of their pictures; on the canvas the text (and
// its stroke) was drawn at TextOrigin() and the shadow at ShadowOrigin().
// With a shadow offset of (ox, oy) drawn at (x, y), the text lies at
// (x + max(-ox, 0), y + max(-oy, 0)) and the shadow at (x + max(ox, 0),
// y + max(oy, 0)): negative offsets move the text right or down, never the
// shadow off the measured box.
class TAAFontEx : public TAAFont {
public:
    explicit TAAFontEx(platform::gdi::Canvas* canvas);

    // With a rotation, measured in the rotated font; with the shadow on,
    // grown by the absolute shadow offsets.  Throws as TAAFont::TextExtent.
    platform::gdi::TextSize TextExtent(std::string_view gbk) override;

    // Draws the text with every effect, its top-left corner at (x, y);
    // nothing without a canvas or for an empty text.  Throws only the
    // engine's errors: ETextTooLarge and EFontUnavailable before anything
    // is drawn (the canvas, the kept masks and the origins stay as they
    // were); EOutOfMemory, which may come after the shadow was laid in.
    // The canvas font and brush are restored on every way out.
    void DrawEffectText(int x, int y, std::string_view gbk);

    // The same two as a status, for callers that must not throw (plug-in
    // exports, event handlers): Ok, or the status of the error the throwing
    // form would raise, with the same guarantees.  `size` is set only on Ok.
    TAAStatus TryTextExtent(std::string_view gbk, platform::gdi::TextSize& size) noexcept;
    TAAStatus TryDrawEffectText(int x, int y, std::string_view gbk) noexcept;

    TAAEffect& Effect() { return effect_; }
    const TAAEffect& Effect() const { return effect_; }
    const platform::gdi::Bitmap& TextMask() const { return textMask_; }
    const platform::gdi::Bitmap& ShadowMask() const { return shadowMask_; }
    const platform::gdi::Bitmap& StrokeMask() const { return strokeMask_; }

    // Where the last draw put TextMask (and StrokeMask) and ShadowMask on
    // the canvas; ShadowDrawn() tells whether the last draw had a shadow.
    // (0, 0) and false before the first draw.
    TAAPoint TextOrigin() const { return textOrigin_; }
    TAAPoint ShadowOrigin() const { return shadowOrigin_; }
    bool ShadowDrawn() const { return shadowDrawn_; }

private:
    void drawEffectText(int x, int y, std::string_view gbk);
    void fillAndBlend(int x, int y);

    TAAEffect effect_;
    platform::gdi::Bitmap textMask_;
    platform::gdi::Bitmap shadowMask_;
    platform::gdi::Bitmap strokeMask_;
    TAAPoint textOrigin_;
    TAAPoint shadowOrigin_;
    bool shadowDrawn_ = false;
    Random random_;
};

}  // namespace engine
