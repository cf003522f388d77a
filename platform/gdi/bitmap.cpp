/*
 * Manages the pixel storage of a bitmap and hides its row order behind views. reset fixes the
 * layout, and view turns it into a top-row pointer and a signed stride.
 */
#include "platform/gdi/bitmap.h"

#include <algorithm>
#include <stdexcept>

namespace platform::gdi {

Bitmap::Bitmap(int width, int height, PixelFormat format, RowOrder order, int strideBytes) {
    reset(width, height, format, order, strideBytes);
}

void Bitmap::reset(int width, int height, PixelFormat format, RowOrder order, int strideBytes) {
    if (width < 0 || height < 0) throw std::invalid_argument("negative bitmap size");
    int minimum = width * bytesPerPixel(format);
    // Five 24-bit pixels need 15 bytes and get a stride of 16. Both checks precede the first
    // member change.
    if (strideBytes == 0) strideBytes = dibLineSize(bytesPerPixel(format) * 8, width);
    if (strideBytes < minimum) throw std::invalid_argument("bitmap stride shorter than a row");
    width_ = width;
    height_ = height;
    stride_ = strideBytes;
    format_ = format;
    order_ = order;
    pixels_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_), 0);
}

void Bitmap::fill(std::uint8_t value) { std::fill(pixels_.begin(), pixels_.end(), value); }

ImageView Bitmap::view() {
    if (empty()) return {nullptr, width_, height_, stride_, format_};
    if (order_ == RowOrder::TopDown) return {pixels_.data(), width_, height_, stride_, format_};
    // With height 3 and stride 16, row 0 starts at byte 32 and row 2 at byte 0.
    return {pixels_.data() + static_cast<std::ptrdiff_t>(height_ - 1) * stride_, width_, height_,
            -static_cast<std::ptrdiff_t>(stride_), format_};
}

ConstImageView Bitmap::view() const { return const_cast<Bitmap*>(this)->view(); }

}  // namespace platform::gdi
