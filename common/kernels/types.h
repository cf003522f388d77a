#pragma once

#include <cstdint>

#include "platform/gdi/bitmap.h"

namespace common::kernels {

using platform::gdi::ConstImageView;
using platform::gdi::ImageView;

// Where a picture's top-left pixel lands on the destination; may be negative.
struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace common::kernels
