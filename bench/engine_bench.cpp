// One caption line through the whole effect pipeline, beside libass
// drawing the same line with a border, a shadow and a blur, each warm (the
// glyph outlines and the rendered masks of the line kept from the last
// draw, as libass keeps its outlines and bitmaps) and cold (both caches
// emptied before every draw, as for a caption the process has not drawn
// yet).  Run: make bench (build-bench/bench/engine_bench).

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/text_path.h"
#include "platform/text/gbk.h"
#include "plugins/engine/aa_font.h"

#ifdef VELLUMINAR_BENCH_LIBASS
#include <ass/ass.h>
#endif

namespace {

using namespace platform::gdi;

const char* const kLine = "卡拉字幕编辑生成平滑特效字体阴影描边渐变";  // 20 characters
constexpr int kEmPx = 48;

Font heiFont() {
    Font font;
    font.logical.faceName = platform::text::utf8ToGbk("黑体");
    font.logical.height = -kEmPx;
    font.logical.charset = kGb2312Charset;
    font.color = rgb(255, 255, 255);
    return font;
}

// What a caption plug-in does for one line: measure, size the picture,
// draw on a clear brush; here with a 3-pixel stroke (12 work pixels each
// way at high quality), the default shadow (offset 2, blur 80) and a blur
// of the text, as libass's border 3, shadow 2 and blur below.
void configure(engine::TAAFontEx& renderer) {
    engine::TAAEffect& e = renderer.Effect();
    e.Path().SetEnabled(true);
    e.Path().SetWidth(24);
    e.Shadow().SetEnabled(true);
    e.SetBlur(80);
    renderer.SetQuality(engine::aqHigh);
}

void BM_EngineLine(benchmark::State& state, bool cold) {
    const std::string text = platform::text::utf8ToGbk(kLine);
    Bitmap picture;
    Canvas canvas{&picture, heiFont(), {BrushStyle::Clear, 0}};
    engine::TAAFontEx renderer(&canvas);
    configure(renderer);
    for (auto _ : state) {
        if (cold) {
            dropCachedGlyphs();
            renderer.Mask().ForgetRenders();
        }
        const int w = renderer.TextWidth(text), h = renderer.TextHeight(text);
        picture.reset(w, h, PixelFormat::Bgr24);
        renderer.DrawEffectText(0, 0, text);
        benchmark::DoNotOptimize(picture.bits());
    }
    state.SetLabel(std::to_string(picture.width()) + "x" + std::to_string(picture.height()));
}
BENCHMARK_CAPTURE(BM_EngineLine, warm, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EngineLine, cold, true)->Unit(benchmark::kMillisecond);

#ifdef VELLUMINAR_BENCH_LIBASS

// libass with the stand-in face itself at an em of 48 pixels: its font size
// is the face's own cell (ascent + descent), which the engine's alias cell
// for 黑体 is not.  Cold: a new font scale empties libass's outline, bitmap
// and composite caches (its faces stay open, as the engine's do).  Each
// frame is composited into a 24-bit picture, as the engine draws into one.
void BM_LibassLine(benchmark::State& state, bool cold) {
    LogicalFont standIn = heiFont().logical;
    standIn.faceName = "WenQuanYi Zen Hei";
    const int cellPx = textExtent(standIn, platform::text::utf8ToGbk("字")).height;
    const int frameW = 1280, frameH = 160;
    ASS_Library* library = ass_library_init();
    ASS_Renderer* renderer = ass_renderer_init(library);
    ass_set_frame_size(renderer, frameW, frameH);
    ass_set_fonts(renderer, nullptr, "WenQuanYi Zen Hei", ASS_FONTPROVIDER_FONTCONFIG, nullptr, 1);
    std::string script =
        "[Script Info]\nScriptType: v4.00+\nPlayResX: 1280\nPlayResY: 160\n"
        "ScaledBorderAndShadow: yes\n\n"
        "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
        "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, "
        "Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, "
        "Encoding\n"
        "Style: Default,WenQuanYi Zen Hei," +
        std::to_string(cellPx) +
        ",&H00FFFFFF,&H00FFFFFF,&H00000000,&H4D444444,0,0,0,0,100,100,0,0,1,3,2,7,0,0,0,1\n\n"
        "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, "
        "Text\n"
        "Dialogue: 0,0:00:00.00,0:00:10.00,Default,,0,0,0,,{\\blur2\\pos(0,0)}" +
        std::string(kLine) + "\n";
    ASS_Track* track = ass_read_memory(library, script.data(), script.size(), nullptr);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(frameW) * frameH * 3);
    int flip = 0;
    for (auto _ : state) {
        if (cold) ass_set_font_scale(renderer, (flip ^= 1) ? 1.0 : 1.0 + 1e-9);
        int changed = 0;
        for (ASS_Image* image = ass_render_frame(renderer, track, 1000, &changed); image;
             image = image->next) {
            const int a = 255 - static_cast<int>(image->color & 0xFF);
            const std::uint8_t rgbBytes[3] = {static_cast<std::uint8_t>(image->color >> 8),
                                              static_cast<std::uint8_t>(image->color >> 16),
                                              static_cast<std::uint8_t>(image->color >> 24)};
            for (int y = 0; y < image->h; ++y) {
                const unsigned char* src = image->bitmap + y * image->stride;
                std::uint8_t* dst =
                    &frame[(static_cast<std::size_t>(image->dst_y + y) * frameW + image->dst_x) *
                           3];
                for (int x = 0; x < image->w; ++x, dst += 3) {
                    const int k = src[x] * a / 255;
                    for (int c = 0; c < 3; ++c)
                        dst[c] = static_cast<std::uint8_t>(dst[c] +
                                                           (k * (rgbBytes[2 - c] - dst[c])) / 255);
                }
            }
        }
        benchmark::DoNotOptimize(frame.data());
    }
    ass_free_track(track);
    ass_renderer_done(renderer);
    ass_library_done(library);
}
BENCHMARK_CAPTURE(BM_LibassLine, warm, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibassLine, cold, true)->Unit(benchmark::kMillisecond);

#endif

}  // namespace

BENCHMARK_MAIN();
