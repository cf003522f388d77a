#include "plugins/engine/aa_mask.h"

#include <algorithm>
#include <cstring>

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

namespace {

// A mask buffer of `stride`-byte rows stored bottom-up, as a view whose row
// 0 is the top row.
ImageView bottomUp(std::vector<std::uint8_t>& mask, int width, int height, int stride) {
    if (mask.empty() || width <= 0 || height <= 0)
        return {nullptr, width, height, stride, PixelFormat::Gray8};
    return {mask.data() + static_cast<std::ptrdiff_t>(height - 1) * stride, width, height,
            -static_cast<std::ptrdiff_t>(stride), PixelFormat::Gray8};
}

// The top-left width x height pixels of a kept work picture, cleared to
// black; the picture grows when it is smaller.
ImageView workArea(Bitmap& work, int width, int height) {
    if (work.width() < width || work.height() < height)
        work.reset(std::max(work.width(), width), std::max(work.height(), height),
                   PixelFormat::Gray8);
    ImageView area = work.view();
    area.width = width;
    area.height = height;
    if (width > 0)
        for (int y = 0; y < height; ++y)
            std::memset(area.row(y), 0, static_cast<std::size_t>(width));
    return area;
}

// Work pictures up to this size are kept for the next render.
constexpr std::size_t kKeptWorkBytes = std::size_t{16} << 20;
// The renders kept for drawing the same text again: at most this many, and
// none whose masks pass a quarter of a megabyte.
constexpr std::size_t kKeptRenders = 16;
constexpr std::size_t kKeptRenderBytes = std::size_t{1} << 18;

}  // namespace

ImageView TAAMask::view(std::vector<std::uint8_t>& mask) {
    return bottomUp(mask, width_, height_, rowStride_);
}

void TAAMask::RenderMask(std::string_view gbk, bool strokeOn, int strokeWidthPx) {
    if (ready()) AsEngineErrors([&] { render(gbk, strokeOn, strokeWidthPx); });
}

// The text is rendered white on black at `scale` times the size, once as a
// filled path and once as the path stroked with a round pen, and each work
// picture is box-averaged into its mask.
//
// Only the top-left W x scale by H x scale work pixels are ever read, and
// what is drawn beyond them changes none of those, so the work pictures are
// drawn at that size (the stride reported is still that of a picture grown
// by the stroke width).  They are kept between renders and cleared for each:
// a fresh megabyte picture for every caption costs more in page faults than
// the drawing itself.  With the stroke off its picture stays black, so the
// stroke mask is simply cleared.
void TAAMask::render(std::string_view gbk, bool strokeOn, int strokeWidthPx) {
    const platform::gdi::LogicalFont& canvasFont = owner_->Canvas()->font.logical;
    const int penWidth = strokeOn ? strokeWidthPx : 0;
    for (auto it = rendered_.begin(); it != rendered_.end(); ++it) {
        if (it->scale != scale_ || it->strokeOn != strokeOn || it->strokeWidthPx != penWidth ||
            it->text != gbk || !(it->font == canvasFont))
            continue;
        std::vector<std::uint8_t> text = it->textMask, stroke = it->strokeMask;
        width_ = it->width;
        height_ = it->height;
        rowStride_ = it->rowStride;
        workStride_ = it->workStride;
        textMask_.swap(text);
        strokeMask_.swap(stroke);
        std::rotate(rendered_.begin(), it, it + 1);
        return;
    }
    const TextMeasure measure = measureText(canvasFont, scale_, gbk);

    // A negative stroke width must not shrink the limits' picture below the
    // read blocks, nor a huge one (from a damaged style file) blow it up.
    const int margin = std::clamp(strokeWidthPx, 0, kMaxStrokeMargin);
    const std::int64_t workWidth = (std::int64_t{measure.width} + margin) * scale_;
    const std::int64_t workHeight = (std::int64_t{measure.height} + margin) * scale_;
    if (std::int64_t{measure.width} * measure.height > kMaxMaskPixels ||
        (workWidth + 3) / 4 * 4 * workHeight > kMaxWorkBytes)
        throw ETextTooLarge();
    platform::gdi::PathPoint origin{};
    if (canvasFont.escapement != 0)
        origin = {static_cast<float>(measure.offsetX * scale_),
                  static_cast<float>(measure.offsetY * scale_)};
    // One outline serves both pictures: the fill and the stroke trace the
    // same text at the same origin.
    path_ = platform::gdi::textPath(scaledFont(canvasFont, scale_), gbk, origin);
    struct ForgetPath {
        platform::gdi::Path& path;
        ~ForgetPath() { path.clear(); }
    } forget{path_};

    // The new masks are made aside, so a failure leaves the old ones and
    // their size as they were.
    const int width = measure.width, height = measure.height;
    const int rowStride = (width + 3) / 4 * 4;
    const std::size_t bytes =
        static_cast<std::size_t>(rowStride) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> text(bytes, 0), stroke(bytes, 0);
    const int readWidth = width * scale_, readHeight = height * scale_;
    const ImageView textWork = workArea(textWork_, readWidth, readHeight);
    platform::gdi::fillPath(textWork, path_, 255);
    reduceBlocks(textWork, scale_, bottomUp(text, width, height, rowStride));
    if (strokeOn) {
        const ImageView strokeWork = workArea(strokeWork_, readWidth, readHeight);
        strokeFigures(strokeWork, path_, strokeWidthPx);
        reduceBlocks(strokeWork, scale_, bottomUp(stroke, width, height, rowStride));
    }

    width_ = width;
    height_ = height;
    rowStride_ = rowStride;
    workStride_ = static_cast<int>((workWidth + 3) / 4 * 4);
    textMask_.swap(text);
    strokeMask_.swap(stroke);
    for (Bitmap* work : {&textWork_, &strokeWork_})
        if (work->sizeBytes() > kKeptWorkBytes) *work = Bitmap();
    if (textMask_.size() <= kKeptRenderBytes) {
        if (rendered_.size() >= kKeptRenders) rendered_.pop_back();
        rendered_.insert(rendered_.begin(),
                         Rendered{canvasFont, scale_, std::string(gbk), strokeOn, penWidth, width_,
                                  height_, rowStride_, workStride_, textMask_, strokeMask_});
    }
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
