#pragma once

// Pictures for the kernel tests: frames whose view is a window inside a
// larger bitmap, so that a test can check that nothing outside the window
// was touched.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

#include "common/kernels/types.h"
#include "platform/gdi/bitmap.h"

namespace kernel_test {

using platform::gdi::Bitmap;
using platform::gdi::ConstImageView;
using platform::gdi::ImageView;
using platform::gdi::PixelFormat;
using platform::gdi::RowOrder;

// A width x height picture framed by a guard of `margin` pixels on every
// side, stored in either row order.
struct Canvas {
    Canvas(int width, int height, PixelFormat format, RowOrder order = RowOrder::TopDown,
           int margin = 2)
        : storage(width + 2 * margin, height + 2 * margin, format, order), margin(margin) {
        view = storage.view();
        view.top = view.pixel(margin, margin);
        view.width = width;
        view.height = height;
    }

    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    std::uint8_t* at(int x, int y) { return view.pixel(x, y); }
    void fill(std::uint8_t value) {
        for (int y = 0; y < view.height; ++y)
            std::memset(view.row(y), value, view.width * platform::gdi::bytesPerPixel(view.format));
    }
    void setPixel(int x, int y, std::initializer_list<int> bytes) {
        int c = 0;
        for (int b : bytes) at(x, y)[c++] = static_cast<std::uint8_t>(b);
    }
    std::vector<int> pixel(int x, int y) {
        std::vector<int> out;
        for (int c = 0; c < platform::gdi::bytesPerPixel(view.format); ++c)
            out.push_back(at(x, y)[c]);
        return out;
    }
    std::vector<std::uint8_t> allBytes() const {
        return std::vector<std::uint8_t>(storage.bits(), storage.bits() + storage.sizeBytes());
    }
    ConstImageView constView() const { return view; }

    Bitmap storage;
    ImageView view;
    int margin;
};

inline void randomFill(Canvas& canvas, std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::uint8_t* bits = canvas.storage.bits();
    for (std::size_t i = 0; i < canvas.storage.sizeBytes(); ++i)
        bits[i] = static_cast<std::uint8_t>(byte(random));
}

}  // namespace kernel_test
