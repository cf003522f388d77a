/*
 * Takes a private 24-bit copy of the editor's frame, holding the frame's lock from reading its
 * size to copying its last row, so that both belong to one state of the bitmap.
 */
#include "plugins/shared/host_frame.h"

#include <cstring>
#include <mutex>

namespace caption_plugin {

using platform::gdi::PixelFormat;

void copyHostFrame(const common::PicCaptionParams& params, platform::gdi::Bitmap& frame) {
    const auto shared = common::frameBitmap(params);
    if (!shared) {
        frame.reset(0, 0, PixelFormat::Bgr24);
        return;
    }
    std::lock_guard guard(shared->lock);
    const platform::gdi::Bitmap& source = shared->bitmap;
    frame.reset(source.width(), source.height(), PixelFormat::Bgr24);
    for (int y = 0; y < source.height(); ++y) {
        const std::uint8_t* from = source.row(y);
        std::uint8_t* to = frame.row(y);
        if (source.format() == PixelFormat::Bgr24) {
            std::memcpy(to, from, static_cast<std::size_t>(source.width()) * 3);
        } else {
            // Any format but Bgr24 is read as one byte per pixel: a byte of 200 becomes the pixel
            // (200, 200, 200).
            for (int x = 0; x < source.width(); ++x)
                to[3 * x] = to[3 * x + 1] = to[3 * x + 2] = from[x];
        }
    }
}

}  // namespace caption_plugin
