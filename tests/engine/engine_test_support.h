/*
 * Gives tests a canvas that draws on a filled 24-bit bitmap, and a helper that turns UTF-8 face
 * names into the GBK bytes the logical font holds.
 */
#pragma once

#include <string>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/canvas.h"
#include "platform/text/gbk.h"

namespace engine_test {

inline std::string gbk(const char* utf8) { return platform::text::utf8ToGbk(utf8); }

// A 24-bit canvas of one colour with a font of the installed faces.
struct TestCanvas {
    // The canvas keeps a pointer to this member, so the object has to stay where it was built.
    platform::gdi::Bitmap picture;
    platform::gdi::Canvas canvas;

    TestCanvas(int width, int height, const char* faceUtf8 = "黑体", int fontHeight = -29,
               platform::gdi::Color background = platform::gdi::rgb(40, 60, 80)) {
        picture.reset(width, height, platform::gdi::PixelFormat::Bgr24);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Three bytes a pixel, blue first: the default background rgb(40, 60, 80) is
                // stored as 80, 60, 40.
                std::uint8_t* p = picture.row(y) + x * 3;
                p[0] = platform::gdi::blueOf(background);
                p[1] = platform::gdi::greenOf(background);
                p[2] = platform::gdi::redOf(background);
            }
        canvas.bitmap = &picture;
        canvas.font.logical.faceName = gbk(faceUtf8);
        canvas.font.logical.height = fontHeight;
        canvas.font.logical.charset = platform::gdi::kGb2312Charset;
        canvas.font.color = platform::gdi::rgb(255, 255, 255);
        canvas.brush.style = platform::gdi::BrushStyle::Clear;
    }
};

}  // namespace engine_test
