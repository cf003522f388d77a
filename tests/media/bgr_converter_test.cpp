/*
 * Fills flat frames by hand, has one converter turn them into BGR and compares the green of the
 * centre pixel, which differs between the colour matrices and ranges. Each case allocates its own
 * frame, tags it, converts it and frees it again. A frame with nothing in it must give an empty
 * picture.
 */
#include "platform/media/bgr_converter.h"

#include <gtest/gtest.h>

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

using platform::media::BgrConverter;

namespace {

// A flat YUV 4:2:0 picture.
AVFrame* flatFrame(int width, int height, int y, int u, int v) {
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    // Format and size must be set before this call, as the buffer's size follows from them. Rows
    // may be padded, so the loops step by linesize and not by width.
    av_frame_get_buffer(frame, 0);
    for (int row = 0; row < height; ++row)
        std::memset(frame->data[0] + row * frame->linesize[0], y, width);
    // Chroma has half the size, rounded up: a picture 5 rows high has 3 chroma rows.
    for (int row = 0; row < (height + 1) / 2; ++row) {
        std::memset(frame->data[1] + row * frame->linesize[1], u, (width + 1) / 2);
        std::memset(frame->data[2] + row * frame->linesize[2], v, (width + 1) / 2);
    }
    return frame;
}

// The colour matrix and range follow the stream: what it says, else BT.709
// for high definition and BT.601 below.  Y 126, V 200 is green 70 in BT.601
// and 90 in BT.709; Y 235 is white in limited range and 235 in full range.
TEST(BgrConverter, ConvertsWithTheStreamsMatrixAndRange) {
    struct Case {
        const char* what;
        int width, height;
        AVColorSpace space;
        AVColorRange range;
        int y, v;
        int green;
    } cases[] = {
        {"SD, unspecified: BT.601", 720, 576, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, 126, 200,
         70},
        {"HD, unspecified: BT.709", 1920, 1080, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, 126, 200,
         90},
        {"SD tagged BT.709", 720, 576, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, 126, 200, 90},
        {"HD tagged BT.601", 1280, 720, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG, 126, 200, 70},
        {"limited-range white", 720, 576, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, 235, 128, 255},
        {"full-range white", 720, 576, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_JPEG, 235, 128, 235},
    };
    // Shared by all the cases, so a new size, matrix or range has to take effect in mid-use.
    BgrConverter converter;
    for (const Case& c : cases) {
        AVFrame* frame = flatFrame(c.width, c.height, c.y, 128, c.v);
        frame->colorspace = c.space;
        frame->color_range = c.range;
        auto picture = converter.convert(frame);
        ASSERT_FALSE(picture.empty()) << c.what;
        // Channel 1 is green; a tolerance of 3 still keeps 70 and 90 apart.
        EXPECT_NEAR(picture.pixel(c.width / 2, c.height / 2)[1], c.green, 3) << c.what;
        av_frame_free(&frame);
    }
}

TEST(BgrConverter, RefusesAnEmptyPicture) {
    AVFrame* frame = av_frame_alloc();
    BgrConverter converter;
    EXPECT_TRUE(converter.convert(frame).empty());
    EXPECT_TRUE(converter.last().empty());
    av_frame_free(&frame);
}

}  // namespace
