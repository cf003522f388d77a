#pragma once

// A video renderer that keeps a copy of the last frame the player showed,
// for tests that look at the live picture.

#include <cstring>
#include <mutex>

#include "platform/gdi/bitmap.h"
#include "platform/media/player.h"

namespace test_support {

class LastFrame : public platform::media::VideoRenderer {
public:
    void present(const platform::gdi::ConstImageView& frame, std::int64_t) override {
        std::lock_guard guard(lock_);
        last_.reset(frame.width, frame.height, platform::gdi::PixelFormat::Bgr24);
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(last_.row(y), frame.row(y), static_cast<std::size_t>(frame.width) * 3);
    }
    platform::gdi::Bitmap last() const {
        std::lock_guard guard(lock_);
        return last_;
    }

private:
    mutable std::mutex lock_;
    platform::gdi::Bitmap last_;
};

}  // namespace test_support
