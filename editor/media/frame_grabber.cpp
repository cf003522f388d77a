/*
 * Handles each video sample in two hooks: one copies its pixels into a shared bitmap, the other
 * passes the sample itself to a callback. The grabbing switch and the bitmap share one lock, so
 * once switching off returns, no further copy starts until it is on again. Snapshots work from a
 * private copy of that bitmap.
 */
#include "editor/media/frame_grabber.h"

#include <cstring>

#include "platform/gdi/bmp_file.h"

void FrameGrabber::setGrabbing(bool on) {
    std::lock_guard guard(liveGrab_->lock);
    grabbing_ = on;
}

void FrameGrabber::SampleGrabberBuffer(const platform::gdi::ConstImageView& pixels, std::int64_t) {
    std::lock_guard guard(liveGrab_->lock);
    if (!grabbing_ || pixels.empty()) return;
    platform::gdi::Bitmap& bitmap = liveGrab_->bitmap;
    // Storage is renewed only when size or format changes; the copy below needs rows of exactly
    // this width at three bytes per pixel.
    if (bitmap.width() != pixels.width || bitmap.height() != pixels.height ||
        bitmap.format() != platform::gdi::PixelFormat::Bgr24)
        bitmap.reset(pixels.width, pixels.height, platform::gdi::PixelFormat::Bgr24);
    // Rows are copied singly because the two images may have different strides.
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(bitmap.row(y), pixels.row(y), static_cast<std::size_t>(pixels.width) * 3);
}

platform::gdi::Bitmap FrameGrabber::copyFrame() const {
    std::lock_guard guard(liveGrab_->lock);
    return liveGrab_->bitmap;
}

FrameGrabber::SnapshotResult FrameGrabber::saveSnapshot(const std::filesystem::path& path) const {
    platform::gdi::Bitmap frame = copyFrame();
    if (frame.width() < 1 || frame.height() < 1) return SnapshotResult::Empty;
    return platform::gdi::writeBmp24(path, frame) ? SnapshotResult::Saved : SnapshotResult::Failed;
}

void TMySampleGrabber::BufferCB(platform::media::VideoSample& sample) {
    std::lock_guard guard(criticalSection_);
    if (!entry_) return;
    const auto& pixels = sample.pixels;
    // A negative stride counts by its magnitude: -1920 over 480 rows is 921,600 bytes.
    std::size_t lengthBytes =
        static_cast<std::size_t>(pixels.stride < 0 ? -pixels.stride : pixels.stride) *
        static_cast<std::size_t>(pixels.height);
    entry_(sample, lengthBytes, static_cast<double>(sample.sampleTime100ns) / 1e7);
}
