#include "plugins/engine/aa_mask.h"

#include <algorithm>

#include "platform/gdi/canvas.h"
#include "platform/gdi/path_raster.h"
#include "plugins/engine/aa_font.h"
#include "plugins/engine/mask_filters.h"
#include "plugins/engine/mask_reduce.h"
#include "plugins/engine/stroke_walk.h"

namespace engine {

using platform::gdi::Bitmap;
using platform::gdi::ImageView;
using platform::gdi::PixelFormat;

namespace {

// The most the stroke width grows the work pictures by (the dialog's widest pen).
constexpr int kMaxStrokeMargin = 100;

}  // namespace

TAAMask::TAAMask(TAAFont* owner) : owner_(owner) {}

void TAAMask::SetQuality(TAAQuality quality) {
    quality_ = quality;
    scale_ = qualityScale(quality);
}

bool TAAMask::ready() const { return owner_ && owner_->Canvas(); }

TextMeasure TAAMask::MeasureText(std::string_view gbk) const {
    if (!ready()) return {};
    return AsEngineErrors([&] { return measureText(owner_->Canvas()->font.logical, scale_, gbk); });
}

std::uint8_t* TAAMask::row(std::vector<std::uint8_t>& mask, int r) {
    if (r < 0 || r >= height_ || mask.empty()) throw EInvalidLine();
    return mask.data() +
           static_cast<std::size_t>(height_ - 1 - r) * static_cast<std::size_t>(rowStride_);
}

ImageView TAAMask::view(std::vector<std::uint8_t>& mask) {
    if (mask.empty() || width_ <= 0 || height_ <= 0)
        return {nullptr, width_, height_, rowStride_, PixelFormat::Gray8};
    return {mask.data() + static_cast<std::ptrdiff_t>(height_ - 1) * rowStride_, width_, height_,
            -static_cast<std::ptrdiff_t>(rowStride_), PixelFormat::Gray8};
}

// The text is rendered white on black at `scale` times the size, once as a
// filled path and once as the path stroked with a round pen, and each work
// picture is box-averaged into its mask.  The work pictures live only for
// the render.
void TAAMask::RenderMask(std::string_view gbk, bool strokeOn, int strokeWidthPx) {
    if (ready()) AsEngineErrors([&] { render(gbk, strokeOn, strokeWidthPx); });
}

void TAAMask::render(std::string_view gbk, bool strokeOn, int strokeWidthPx) {
    const platform::gdi::LogicalFont& canvasFont = owner_->Canvas()->font.logical;
    const TextMeasure measure = measureText(canvasFont, scale_, gbk);

    // The work pictures grow by the stroke width, though only their top-left
    // blocks are ever read: a negative width must not shrink them below
    // those blocks, nor a huge one (from a damaged style file) blow them up.
    const int margin = std::clamp(strokeWidthPx, 0, kMaxStrokeMargin);
    const std::int64_t workWidth = (std::int64_t{measure.width} + margin) * scale_;
    const std::int64_t workHeight = (std::int64_t{measure.height} + margin) * scale_;
    if (std::int64_t{measure.width} * measure.height > kMaxMaskPixels ||
        (workWidth + 3) / 4 * 4 * workHeight > kMaxWorkBytes)
        throw ETextTooLarge();
    Bitmap textWork(static_cast<int>(workWidth), static_cast<int>(workHeight), PixelFormat::Gray8);
    Bitmap strokeWork(static_cast<int>(workWidth), static_cast<int>(workHeight),
                      PixelFormat::Gray8);
    platform::gdi::PathPoint origin{};
    if (canvasFont.escapement != 0)
        origin = {static_cast<float>(measure.offsetX * scale_),
                  static_cast<float>(measure.offsetY * scale_)};
    // One outline serves both pictures: the fill and the stroke trace the
    // same text at the same origin.
    path_ = platform::gdi::textPath(scaledFont(canvasFont, scale_), gbk, origin);
    // The size changes only once the work pictures and the outline exist, so
    // a failure before this point leaves the masks and their size as they were.
    width_ = measure.width;
    height_ = measure.height;
    platform::gdi::fillPath(textWork.view(), path_, 255);

    workStride_ = textWork.strideBytes();
    rowStride_ = (width_ + 3) / 4 * 4;
    textMask_.assign(static_cast<std::size_t>(rowStride_) * static_cast<std::size_t>(height_), 0);
    reduceBlocks(textWork.view(), scale_, TextMaskView());

    if (strokeOn) strokeFigures(strokeWork.view(), path_, strokeWidthPx);
    path_.clear();
    workStride_ = strokeWork.strideBytes();
    strokeMask_.assign(static_cast<std::size_t>(rowStride_) * static_cast<std::size_t>(height_), 0);
    reduceBlocks(strokeWork.view(), scale_, StrokeMaskView());
}

void TAAMask::EdgeOutline() {
    if (ready()) AsEngineErrors([&] { edgeOutline(TextMaskView()); });
}

void TAAMask::BlurMask(int strength) {
    if (ready()) AsEngineErrors([&] { blurMask(TextMaskView(), strength); });
}

void TAAMask::SprayMask(int amount) {
    if (ready()) sprayMask(TextMaskView(), amount, random_);
}

void TAAMask::MirrorHorizontal() {
    if (ready()) mirrorHorizontal(TextMaskView());
}

void TAAMask::MirrorVertical() {
    if (ready()) mirrorVertical(TextMaskView());
}

void TAAMask::Assign(const TAAMask& source) {
    if (&source == this || !ready()) return;
    // The copies are made first, so a failed allocation changes nothing.
    const std::size_t bytes =
        static_cast<std::size_t>(source.rowStride_) * static_cast<std::size_t>(source.height_);
    std::vector<std::uint8_t> text, stroke;
    AsEngineErrors([&] {
        text = source.textMask_;
        stroke = source.strokeMask_;
        text.resize(bytes);
        stroke.resize(bytes);
    });
    width_ = source.width_;
    height_ = source.height_;
    SetQuality(source.quality_);
    workStride_ = source.workStride_;
    rowStride_ = source.rowStride_;
    textMask_.swap(text);
    strokeMask_.swap(stroke);
}

}  // namespace engine
