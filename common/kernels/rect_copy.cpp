#include "common/kernels/rect_copy.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "common/kernels/clip.h"

namespace common::kernels {

namespace {

using std::int64_t;

// Clamps [start, start + length) to [0, size) and returns its length.
int clampRun(int64_t& start, int64_t length, int64_t size) {
    const int64_t first = std::max<int64_t>(start, 0);
    const int64_t end = std::min<int64_t>(start + length, size);
    start = first;
    return end > first ? static_cast<int>(end - first) : 0;
}

}  // namespace

void PICCopy(const ImageView& destination, const ConstImageView& source, Point at, int width,
             int height) {
    if (destination.empty() || source.empty() || destination.format != source.format) return;
    int64_t x = at.x, y = at.y;
    const int columns = clampRun(x, width, std::min(destination.width, source.width));
    const int rowCount = clampRun(y, height, std::min(destination.height, source.height));
    const int bpp = platform::gdi::bytesPerPixel(source.format);
    for (int r = 0; r < rowCount && columns > 0; ++r) {
        const int row = static_cast<int>(y) + r;
        std::memcpy(destination.pixel(static_cast<int>(x), row),
                    source.pixel(static_cast<int>(x), row),
                    static_cast<std::size_t>(columns) * bpp);
    }
}

void ImageCopyRect(Point destination, Point source, const ImageView& picture, int width,
                   int height) {
    if (picture.empty() || width <= 0 || height <= 0) return;
    // Columns j and rows r of the rectangle whose source and destination
    // both lie in the picture.
    const int64_t j0 = std::max<int64_t>({0, -int64_t{source.x}, -int64_t{destination.x}});
    const int64_t j1 = std::min<int64_t>(
        {width, picture.width - int64_t{source.x}, picture.width - int64_t{destination.x}});
    const int64_t r0 = std::max<int64_t>({0, -int64_t{source.y}, -int64_t{destination.y}});
    const int64_t r1 = std::min<int64_t>(
        {height, picture.height - int64_t{source.y}, picture.height - int64_t{destination.y}});
    if (j0 >= j1) return;
    const int bpp = platform::gdi::bytesPerPixel(picture.format);
    const auto bytes = static_cast<std::size_t>(j1 - j0) * bpp;
    for (int64_t r = r0; r < r1; ++r) {
        // memmove: a row that overlaps itself is copied as through a buffer.
        std::memmove(picture.pixel(static_cast<int>(destination.x + j0),
                                   static_cast<int>(destination.y + r)),
                     picture.pixel(static_cast<int>(source.x + j0), static_cast<int>(source.y + r)),
                     bytes);
    }
}

void Copy_F(const PicFrameRecord& record, const ImageView& image, const ImageView& mask,
            const ImageView& shadowMask) {
    const Point dest{record.pointX, record.pointY};
    const Point src{static_cast<int>(GetX(record.packedSource)),
                    static_cast<int>(GetY(record.packedSource))};
    const int w = record.areaWidth, h = record.areaHeight;
    if (dest == src) return;
    // The rectangle beside the moved one follows it: from R = (src.x + w,
    // src.y) to Q, which is just after the destination when the source lies
    // inside the destination's span, else the source itself.
    const int64_t destEnd = int64_t{dest.x} + w;
    const bool inside = dest.x < src.x && src.x < destEnd - 1;
    const int64_t qx = inside ? destEnd : src.x;
    const int64_t rx = int64_t{src.x} + w;
    // Beyond the int range both lie outside every picture.
    const bool follows =
        qx <= std::numeric_limits<int>::max() && rx <= std::numeric_limits<int>::max();
    auto move = [&](const ImageView& picture) {
        ImageCopyRect(dest, src, picture, w, h);
        if (follows)
            ImageCopyRect({static_cast<int>(qx), src.y}, {static_cast<int>(rx), src.y}, picture, w,
                          h);
    };
    move(image);
    if (record.subKind == 'A' || record.subKind == 'C') move(mask);
    if (record.subKind == 'C') move(shadowMask);
}

}  // namespace common::kernels
