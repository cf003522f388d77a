#pragma once

// The editor's current frame as a caption plug-in's test offers it: a
// 24-bit bitmap behind a handle of the process-wide table, and the
// parameters the editor passes with it.

#include <concepts>
#include <cstdint>
#include <memory>

#include "common/plugin_records.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/handle_table.h"

namespace test_support {

class HostFrame {
public:
    HostFrame() = default;
    ~HostFrame() { release(); }
    HostFrame(const HostFrame&) = delete;
    HostFrame& operator=(const HostFrame&) = delete;

    // A new frame of `width` x `height` in place of the last one; `paint`
    // fills its bitmap.
    template <typename Paint>
    requires std::invocable<Paint&, platform::gdi::Bitmap&>
    void make(int width, int height, Paint&& paint) {
        auto frame = std::make_shared<platform::gdi::SharedBitmap>();
        frame->bitmap.reset(width, height, platform::gdi::PixelFormat::Bgr24);
        paint(frame->bitmap);
        release();
        handle_ = platform::gdi::handles::add(frame);
    }
    // The same, every byte `value`.
    void make(int width, int height, std::uint8_t value) {
        make(width, height, [value](platform::gdi::Bitmap& b) { b.fill(value); });
    }

    platform::gdi::HBITMAP handle() const { return handle_; }

    // The 40 bytes the editor passes with the frame: 40 ms a frame, a clip
    // of 400 s, at 1.2 s, frame 30.
    common::PicCaptionParams params() const {
        return {40, handle_, 400000, 4000000000, 12000000, 30};
    }

private:
    void release() {
        if (handle_) platform::gdi::handles::remove(handle_);
        handle_ = 0;
    }

    platform::gdi::HBITMAP handle_ = 0;
};

}  // namespace test_support
