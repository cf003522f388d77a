#pragma once

#include <QImage>

#include "platform/gdi/bitmap.h"

// Between 24-bit pictures and Qt's images, for drawing them in widgets.
namespace platform::gdi {

// A copy of a 24-bit picture as an image of the same pixels.
QImage toQImage(const ConstImageView& picture);

// A copy of an image as a 24-bit picture (rows top first).
Bitmap bitmapFromQImage(const QImage& image);

}  // namespace platform::gdi
