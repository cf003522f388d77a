// One caption line through the whole effect pipeline, beside libass
// drawing the same line at the same size with a border, a shadow and a blur.
// Run: build-release/bench/engine_bench

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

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
// draw with every effect on a clear brush.
void configure(engine::TAAFontEx& renderer) {
    engine::TAAEffect& e = renderer.Effect();
    e.Path().SetEnabled(true);
    e.Path().SetWidth(3);
    e.Shadow().SetEnabled(true);  // blur 80, the default
    e.Gradual().SetEnabled(true);
    e.Gradual().SetStartColor(rgb(255, 255, 160));
    e.Gradual().SetEndColor(rgb(255, 80, 0));
    e.Gradual().SetStyle(engine::gsTopToBottom);
    renderer.SetQuality(engine::aqHigh);
}

void BM_EngineLine(benchmark::State& state) {
    const std::string text = platform::text::utf8ToGbk(kLine);
    Bitmap picture;
    Canvas canvas{&picture, heiFont(), {BrushStyle::Clear, 0}};
    engine::TAAFontEx renderer(&canvas);
    configure(renderer);
    for (auto _ : state) {
        const int w = renderer.TextWidth(text), h = renderer.TextHeight(text);
        picture.reset(w, h, PixelFormat::Bgr24);
        renderer.DrawEffectText(0, 0, text);
        benchmark::DoNotOptimize(picture.bits());
    }
    state.SetLabel(std::to_string(picture.width()) + "x" + std::to_string(picture.height()));
}
BENCHMARK(BM_EngineLine)->Unit(benchmark::kMillisecond);

#ifdef VELLUMINAR_BENCH_LIBASS

// libass at the same glyph size: its font size is the cell height
// (ascent + descent), ours the em.
void libassLine(benchmark::State& state, bool composite) {
    const int cellPx = textExtent(heiFont().logical, platform::text::utf8ToGbk("字")).height;
    const int frameW = 1280, frameH = 160;
    ASS_Library* library = ass_library_init();
    ASS_Renderer* renderer = ass_renderer_init(library);
    ass_set_frame_size(renderer, frameW, frameH);
    ass_set_fonts(renderer, nullptr, "WenQuanYi Zen Hei", ASS_FONTPROVIDER_FONTCONFIG, nullptr, 1);
    std::string script =
        "[Script Info]\nScriptType: v4.00+\nPlayResX: 1280\nPlayResY: 160\nScaledBorderAndShadow: "
        "yes\n\n"
        "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
        "OutlineColour, "
        "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
        "BorderStyle, "
        "Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
        "Style: Default,WenQuanYi Zen Hei," +
        std::to_string(cellPx) +
        ",&H00FFFFFF,&H00FFFFFF,&H00000000,&H80444444,0,0,0,0,100,100,0,0,1,3,2,7,0,0,0,1\n\n"
        "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, "
        "Text\n"
        "Dialogue: 0,0:00:00.00,0:00:10.00,Default,,0,0,0,,{\\blur2\\pos(0,0)}" +
        std::string(kLine) + "\n";
    ASS_Track* track = ass_read_memory(library, script.data(), script.size(), nullptr);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(frameW) * frameH * 3);
    int flip = 0;
    for (auto _ : state) {
        // A new scale empties libass's outline, bitmap and composite caches,
        // so every frame is rendered anew, as each new caption is.
        ass_set_font_scale(renderer, (flip ^= 1) ? 1.0 : 1.0 + 1e-9);
        int changed = 0;
        ASS_Image* image = ass_render_frame(renderer, track, 1000, &changed);
        // Composite into a 24-bit frame, as the engine does.
        for (; composite && image; image = image->next) {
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
        benchmark::DoNotOptimize(image);
        benchmark::DoNotOptimize(frame.data());
    }
    ass_free_track(track);
    ass_renderer_done(renderer);
    ass_library_done(library);
}
void BM_LibassLine(benchmark::State& state) { libassLine(state, true); }
void BM_LibassLineWithoutCompositing(benchmark::State& state) { libassLine(state, false); }
BENCHMARK(BM_LibassLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibassLineWithoutCompositing)->Unit(benchmark::kMillisecond);

#endif

}  // namespace

BENCHMARK_MAIN();
