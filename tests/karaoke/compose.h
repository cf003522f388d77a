#pragma once

// Draws the 'A' and 'G' records of a karaoke stream into a frame, as the
// picture stream format defines them, with the common kernels.

#include <gtest/gtest.h>

#include <vector>

#include "common/kernels/mask_blend.h"
#include "common/kernels/rect_copy.h"
#include "common/picture_stream.h"

namespace karaoke_test {

inline platform::gdi::Bitmap readPicture(const common::PictureStreamReader& reader,
                                         std::int32_t offset, int width, int height,
                                         platform::gdi::PixelFormat format) {
    platform::gdi::Bitmap out;
    EXPECT_TRUE(reader.readBlock({offset, width, height, format}, out));
    return out;
}

// Record `r` of the stream drawn into `frame`.
inline void drawRecord(const common::PictureStreamReader& reader, const common::PicFrameRecord& r,
                       platform::gdi::Bitmap& frame) {
    using platform::gdi::PixelFormat;
    platform::gdi::Bitmap image =
        readPicture(reader, r.imageOffset, r.width, r.height, PixelFormat::Bgr24);
    const platform::gdi::Bitmap mask =
        readPicture(reader, r.maskOffset, r.width, r.height, PixelFormat::Gray8);
    if (r.type == 'G') {
        const platform::gdi::Bitmap sung =
            readPicture(reader, r.secondOffset, r.width, r.height, PixelFormat::Bgr24);
        common::kernels::PICCopy(image.view(), sung.view(), {r.pointX, r.pointY}, r.shadowWidth,
                                 r.shadowHeight);
    }
    common::kernels::Blend(image.view(), frame.view(), mask.view(), {r.x, r.y}, r.alpha);
}

}  // namespace karaoke_test
