#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gdi {

enum class PixelFormat : std::uint8_t {
    Bgr24,  // blue, green, red bytes
    Gray8,  // one coverage (or palette index) byte
};

enum class RowOrder : std::uint8_t {
    TopDown,   // row 0 is stored first
    BottomUp,  // row 0 is stored last, as in a device-independent bitmap
};

inline int bytesPerPixel(PixelFormat format) { return format == PixelFormat::Bgr24 ? 3 : 1; }

// Bytes per row of a device-independent bitmap: rows are padded to 4 bytes.
// 15-bit pictures are stored in 16 bits.
inline int dibLineSize(int bitsPerPixel, int width) {
    int bits = bitsPerPixel == 15 ? 16 : bitsPerPixel;
    return ((bits * width + 31) / 32) * 4;
}

// A window onto pixel rows someone else owns.  `top` points at row 0 (the top
// row) and `stride` is the signed distance from one row to the next below it,
// so bottom-up storage has a negative stride.  Row y lives at top + y * stride.
template <typename Byte>
struct BasicImageView {
    Byte* top = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    PixelFormat format = PixelFormat::Bgr24;

    bool empty() const { return top == nullptr || width <= 0 || height <= 0; }
    Byte* row(int y) const { return top + y * stride; }
    Byte* pixel(int x, int y) const { return row(y) + x * bytesPerPixel(format); }
    operator BasicImageView<const Byte>() const { return {top, width, height, stride, format}; }
};

using ImageView = BasicImageView<std::uint8_t>;
using ConstImageView = BasicImageView<const std::uint8_t>;

// An owned picture of 24-bit or 8-bit pixels with explicit stride and row
// order.  The default stride is the device-independent bitmap's (4-byte rows).
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, PixelFormat format, RowOrder order = RowOrder::TopDown,
           int strideBytes = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    RowOrder rowOrder() const { return order_; }
    int strideBytes() const { return stride_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    // Row y counted from the top, whatever the storage order.
    std::uint8_t* row(int y) { return view().row(y); }
    const std::uint8_t* row(int y) const { return view().row(y); }

    // All stored bytes in storage order (strideBytes() * height()).
    std::uint8_t* bits() { return pixels_.data(); }
    const std::uint8_t* bits() const { return pixels_.data(); }
    std::size_t sizeBytes() const { return pixels_.size(); }

    ImageView view();
    ConstImageView view() const;

    // Changes the size and format; the pixels become 0.
    void reset(int width, int height, PixelFormat format, RowOrder order = RowOrder::TopDown,
               int strideBytes = 0);
    void fill(std::uint8_t value);

private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    PixelFormat format_ = PixelFormat::Bgr24;
    RowOrder order_ = RowOrder::TopDown;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace platform::gdi
