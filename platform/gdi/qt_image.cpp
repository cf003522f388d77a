#include "platform/gdi/qt_image.h"

#include <cstring>

namespace platform::gdi {

// Qt's BGR888 has the byte order of a 24-bit picture, so rows copy whole.
QImage toQImage(const ConstImageView& picture) {
    QImage image(picture.width, picture.height, QImage::Format_BGR888);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), picture.row(y), static_cast<std::size_t>(picture.width) * 3);
    return image;
}

Bitmap bitmapFromQImage(const QImage& image) {
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    Bitmap picture(bgr.width(), bgr.height(), PixelFormat::Bgr24);
    for (int y = 0; y < bgr.height(); ++y)
        std::memcpy(picture.row(y), bgr.constScanLine(y),
                    static_cast<std::size_t>(bgr.width()) * 3);
    return picture;
}

}  // namespace platform::gdi
