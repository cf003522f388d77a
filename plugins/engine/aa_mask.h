#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/text_path.h"
#include "plugins/engine/aa_quality.h"
#include "plugins/engine/engine_error.h"
#include "plugins/engine/random.h"
#include "plugins/engine/text_measure.h"

namespace engine {

class TAAFont;

// The anti-aliased coverage masks of one text: the text mask (glyph
// interiors) and the stroke mask (a band of the pen width along the
// outlines), at the target's resolution.  The text is drawn with the font
// of the owner's canvas at `scale` times the size and box-averaged down.
//
// Layout: rows bottom-up as in a device-independent bitmap; row r (0 = top)
// starts at byte (height - 1 - r) * RowStride(), one coverage byte (0..255)
// a pixel, padding from width to the row stride.
//
// Every operation does nothing while the owner or its canvas is missing.
// The owner is not owned; it outlives the mask.  UI thread only.
class TAAMask {
public:
    explicit TAAMask(TAAFont* owner);

    TAAQuality Quality() const { return quality_; }
    void SetQuality(TAAQuality quality);
    int Scale() const { return scale_; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int RowStride() const { return rowStride_; }
    int WorkStride() const { return workStride_; }

    // The size of the text in target pixels (0 x 0 without an owner);
    // EFontUnavailable or EOutOfMemory when it cannot be measured.
    TextMeasure MeasureText(std::string_view gbk) const;

    // Measures the text and renders both masks at (0, 0); the stroke mask
    // stays clear unless `strokeOn`.  `strokeWidthPx` is in work pixels.
    // ETextTooLarge, with the masks left as they were, when the text passes
    // kMaxMaskPixels or a work picture kMaxWorkBytes; EFontUnavailable and
    // EOutOfMemory likewise.
    void RenderMask(std::string_view gbk, bool strokeOn, int strokeWidthPx);

    // The largest masks (target pixels) and work pictures (bytes each) a
    // render makes: far beyond a caption on any video, well within memory.
    static constexpr std::int64_t kMaxMaskPixels = std::int64_t{1} << 24;
    static constexpr std::int64_t kMaxWorkBytes = std::int64_t{1} << 28;

    // Filters on the text mask; the stroke mask is never changed by them.
    void EdgeOutline();
    void BlurMask(int strength);
    void SprayMask(int amount);
    void MirrorHorizontal();
    void MirrorVertical();

    // Row r of a mask, counted from the top; EInvalidLine outside 0..Height()-1.
    std::uint8_t* TextMaskRow(int r) { return row(textMask_, r); }
    const std::uint8_t* TextMaskRow(int r) const {
        return const_cast<TAAMask*>(this)->TextMaskRow(r);
    }
    std::uint8_t* StrokeMaskRow(int r) { return row(strokeMask_, r); }
    const std::uint8_t* StrokeMaskRow(int r) const {
        return const_cast<TAAMask*>(this)->StrokeMaskRow(r);
    }

    // Views of the masks, row 0 at the top (empty before the first render).
    platform::gdi::ImageView TextMaskView() { return view(textMask_); }
    platform::gdi::ImageView StrokeMaskView() { return view(strokeMask_); }
    platform::gdi::ConstImageView TextMaskView() const {
        return const_cast<TAAMask*>(this)->TextMaskView();
    }
    platform::gdi::ConstImageView StrokeMaskView() const {
        return const_cast<TAAMask*>(this)->StrokeMaskView();
    }

    // Forgets the renders kept for drawing the same text again, so that the
    // next render starts cold (for benchmarks).
    void ForgetRenders() { rendered_.clear(); }

    // Copies size, quality, strides and both masks (not the owner);
    // EOutOfMemory, with this mask as it was, when the copy cannot be made.
    void Assign(const TAAMask& source);

    TAAFont* Owner() const { return owner_; }

private:
    bool ready() const;
    std::uint8_t* row(std::vector<std::uint8_t>& mask, int r);
    platform::gdi::ImageView view(std::vector<std::uint8_t>& mask);
    void render(std::string_view gbk, bool strokeOn, int strokeWidthPx);

    TAAQuality quality_ = aqNormal;
    std::vector<std::uint8_t> textMask_;    // RowStride() * Height() bytes
    std::vector<std::uint8_t> strokeMask_;  // RowStride() * Height() bytes
    int height_ = 0;
    int width_ = 0;
    int workStride_ = 0;
    int rowStride_ = 0;
    int scale_ = qualityScale(aqNormal);
    TAAFont* owner_;
    // The outline of the last stroke render, kept only while it is drawn.
    platform::gdi::Path path_;
    // The supersampled work pictures, kept from one render to the next.
    platform::gdi::Bitmap textWork_;
    platform::gdi::Bitmap strokeWork_;
    // The masks of the last few renders, most recent first, so that a text
    // drawn again in the same font and stroke (a repeated character of a
    // karaoke line, the dialog's preview) is not rendered anew.
    struct Rendered {
        platform::gdi::LogicalFont font;
        int scale = 0;
        std::string text;
        bool strokeOn = false;
        int strokeWidthPx = 0;
        int width = 0, height = 0, rowStride = 0, workStride = 0;
        std::vector<std::uint8_t> textMask, strokeMask;
    };
    std::vector<Rendered> rendered_;
    Random random_;
};

}  // namespace engine
