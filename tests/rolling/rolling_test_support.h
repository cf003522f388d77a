#pragma once

// Fixtures for the rolling caption dialog's state without a screen: a frame
// behind a handle, scripted message boxes, scripted font-effect and colour
// prompts, a renderer that draws a plain block of a chosen size, and the
// drawing of a 'D' or 'E' record into a frame as the picture stream format
// defines it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/kernels/base_band.h"
#include "common/kernels/colour_key.h"
#include "common/kernels/mask_blend.h"
#include "common/kernels/shadow_blend.h"
#include "common/picture_stream.h"
#include "platform/text/gbk.h"
#include "platform/ui/scripted_dialogs.h"
#include "plugins/rolling/rolling_state.h"
#include "tests/support/host_frame.h"
#include "tests/support/plugin_folder.h"
#include "tests/support/scripted_font_prompt.h"

namespace rolling_test {

using platform::gdi::Bitmap;
using platform::gdi::PixelFormat;
using rolling::RollingState;

inline std::string gbk(const char* utf8) { return platform::text::utf8ToGbk(utf8); }

// Answers the font-effect dialog as the shared prompt does and the colour
// dialog with one answer, and counts the colour dialog's runs.
class ScriptedPrompt : public test_support::ScriptedFontPrompt<rolling::RollingPrompt> {
public:
    std::optional<platform::gdi::Color> chooseColour(platform::gdi::Color) override {
        ++colourRuns;
        return colourAnswer;
    }
    std::optional<platform::gdi::Color> colourAnswer;
    int colourRuns = 0;
};

// A caption of `width` x `height` whose columns 1 .. width / 2 are text: the
// picture 200 there (the key elsewhere, the top-left pixel too), the mask
// 255 there, the shadow mask likewise; or the real renderer's drawing.
class BlockRenderer : public rolling::RollingRenderer {
public:
    bool measure(const platform::gdi::Font& font, const engine::TAAEffect& effect,
                 const std::string& text, platform::gdi::TextSize& size) override {
        if (engine) return engine->measure(font, effect, text, size);
        size = {width, height};
        return measures;
    }
    bool draw(const platform::gdi::Font& font, const engine::TAAEffect& effect,
              const std::string& text, rolling::RollingPictures& p) override {
        ++draws;
        if (engine) return engine->draw(font, effect, text, p);
        const int w = p.caption.width(), h = p.caption.height();
        p.textMask.reset(w, h, PixelFormat::Gray8);
        if (effect.Shadow().Enabled()) p.shadowMask.reset(w, h, PixelFormat::Gray8);
        for (int y = 0; y < h; ++y)
            for (int x = 1; x <= w / 2 && x < w; ++x) {
                p.caption.row(y)[3 * x] = p.caption.row(y)[3 * x + 1] =
                    p.caption.row(y)[3 * x + 2] = 200;
                p.textMask.row(y)[x] = 255;
                if (!p.shadowMask.empty()) p.shadowMask.row(y)[x] = 255;
            }
        return true;
    }
    rolling::RollingRenderer* engine = nullptr;  // draws through it when set
    int width = 40, height = 10;
    bool measures = true;
    int draws = 0;
};

// A state on a frame of one colour in a folder of its own.
class RollingFixture : public ::testing::Test {
protected:
    void SetUp() override { makeFrame(720, 576); }

    void makeFrame(int width, int height, std::uint8_t value = 50) {
        frame_.make(width, height, value);
        state_.params = frame_.params();
        state_.FormShow();
    }

    // Types `textUtf8` and renders it.
    void render(const char* textUtf8 = "滚动字幕") {
        state_.TiTleStringChange(gbk(textUtf8));
        state_.EffectClick();
    }

    std::vector<std::string> boxTexts() const { return test_support::boxTexts(dialogs_); }

    test_support::PluginFolder folderGuard_{"rolling"};
    platform::ui::ScriptedDialogs dialogs_;
    ScriptedPrompt prompt_;
    BlockRenderer renderer_;
    RollingState state_{prompt_, renderer_};
    test_support::HostFrame frame_;
};

inline Bitmap readBlock(const common::PictureStreamReader& reader, std::int32_t offset, int width,
                        int height, PixelFormat format) {
    Bitmap out;
    EXPECT_TRUE(reader.readBlock({offset, width, height, format}, out));
    return out;
}

// A 'D' or 'E' record of a stream drawn into `frame`: the band, then by
// sub-kind the shadow and the picture, with the record's edge fade.
inline void drawRecord(const common::PictureStreamReader& reader, const common::PicFrameRecord& r,
                       Bitmap& frame) {
    namespace k = common::kernels;
    ASSERT_TRUE(r.type == 'D' || r.type == 'E') << r.type;
    ASSERT_TRUE(reader.checkRecord(r));
    if (r.type == 'E') {
        const Bitmap band =
            readBlock(reader, r.secondOffset, r.areaWidth, r.areaHeight, PixelFormat::Bgr24);
        k::WriteBaseBMP(band.view(), frame.view(), {r.pointX, r.pointY}, r.ramp, r.bandAlpha);
    }
    const Bitmap image = readBlock(reader, r.imageOffset, r.width, r.height, PixelFormat::Bgr24);
    if (r.subKind == 'B') {
        k::WriteBmpEx(image.view(), frame.view(), {r.x, r.y}, r.alpha, r.fadeAxis, r.edgeFade);
        return;
    }
    const Bitmap mask = readBlock(reader, r.maskOffset, r.width, r.height, PixelFormat::Gray8);
    if (r.subKind == 'C') {
        const Bitmap shadow = readBlock(reader, r.shadowMaskOffset, r.shadowWidth, r.shadowHeight,
                                        PixelFormat::Gray8);
        k::BlendShadowEx(r.shadowX, r.shadowY, r.shadowColour,
                         static_cast<std::uint8_t>(r.alpha * r.shadowOpacity / 100), shadow.view(),
                         frame.view(), {r.x, r.y}, r.fadeAxis, r.edgeFade);
    }
    k::BlendEx(image.view(), frame.view(), mask.view(), {r.x, r.y}, r.alpha, r.fadeAxis,
               r.edgeFade);
}

}  // namespace rolling_test
