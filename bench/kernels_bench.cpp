// Each compositing kernel drawing a 1920 x 200 title into a 1920 x 1080
// frame: nanoseconds per title pixel, and the time against a memcpy of the
// same title bytes into the same frame rows, measured in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <random>

#include "common/kernels/kernels.h"
#include "common/kernels/reference.h"
#include "platform/gdi/bitmap.h"

namespace {

using namespace common::kernels;
using platform::gdi::Bitmap;
using platform::gdi::PixelFormat;
using platform::gdi::RowOrder;

constexpr int kFrameWidth = 1920, kFrameHeight = 1080;
constexpr int kTitleWidth = 1920, kTitleHeight = 200;
constexpr double kTitlePixels = double{kTitleWidth} * kTitleHeight;
const Point kAt{0, 860};

// A caption-like title: about half its pixels are the key background, the
// masks mix empty, full and partial coverage.
struct Pictures {
    Bitmap frame{kFrameWidth, kFrameHeight, PixelFormat::Bgr24, RowOrder::BottomUp};
    Bitmap title{kTitleWidth, kTitleHeight, PixelFormat::Bgr24};
    Bitmap second{kTitleWidth, kTitleHeight, PixelFormat::Bgr24};
    Bitmap mask{kTitleWidth, kTitleHeight, PixelFormat::Gray8};
    Bitmap shadow{kTitleWidth, kTitleHeight, PixelFormat::Gray8};

    Pictures() {
        std::mt19937 random(7);
        for (Bitmap* b : {&frame, &title, &second, &mask, &shadow})
            for (std::size_t i = 0; i < b->sizeBytes(); ++i)
                b->bits()[i] = static_cast<std::uint8_t>(random());
        for (int y = 0; y < kTitleHeight; ++y)
            for (int x = 0; x < kTitleWidth; ++x) {
                if ((x / 24 + y / 20) % 2 == 0) std::memcpy(title.row(y) + 3 * x, title.row(0), 3);
                const int band = (x / 8) % 4;
                mask.row(y)[x] = band == 0 ? 0 : band == 1 ? 255 : mask.row(y)[x];
            }
    }
};

Pictures& pictures() {
    static Pictures p;
    return p;
}

double memcpyNsPerTitle = 0;

// Runs `draw` once per iteration with manual timing and reports ns per
// title pixel and the ratio to the memcpy baseline; returns ns per title.
double measure(benchmark::State& state, const std::function<void()>& draw) {
    double totalNs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        draw();
        benchmark::ClobberMemory();
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
    }
    const double perTitle = totalNs / static_cast<double>(state.iterations());
    state.counters["ns_per_pixel"] = perTitle / kTitlePixels;
    if (memcpyNsPerTitle > 0) state.counters["x_memcpy"] = perTitle / memcpyNsPerTitle;
    return perTitle;
}

void Memcpy(benchmark::State& state) {
    Pictures& p = pictures();
    memcpyNsPerTitle = 0;  // the baseline itself has no ratio
    memcpyNsPerTitle = measure(state, [&p] {
        for (int y = 0; y < kTitleHeight; ++y)
            std::memcpy(p.frame.row(kAt.y + y), p.title.row(y), 3 * kTitleWidth);
    });
}

#define KERNEL_BENCH(name, call)                      \
    void name(benchmark::State& state) {              \
        Pictures& p = pictures();                     \
        [[maybe_unused]] auto frame = p.frame.view(); \
        measure(state, [&] { call; });                \
    }

KERNEL_BENCH(Blend_, Blend(p.title.view(), frame, p.mask.view(), kAt, 80))
KERNEL_BENCH(WriteBmp_, WriteBmp(p.title.view(), frame, kAt, 80))
KERNEL_BENCH(BlendShadow_, BlendShadow(3, 3, 0x202020, 60, p.shadow.view(), frame, kAt))
KERNEL_BENCH(WriteBaseBMP_ramp_A, WriteBaseBMP(p.second.view(), frame, kAt, 'A', 70))
KERNEL_BENCH(WriteBaseBMP_ramp_C, WriteBaseBMP(p.second.view(), frame, kAt, 'C', 70))
KERNEL_BENCH(WriteBmpEx_fade_x, WriteBmpEx(p.title.view(), frame, kAt, 80, 0, 'A'))
KERNEL_BENCH(BlendEx_fade_x, BlendEx(p.title.view(), frame, p.mask.view(), kAt, 80, 0, 'A'))
KERNEL_BENCH(BlendEx_fade_y, BlendEx(p.title.view(), frame, p.mask.view(), kAt, 80, 1, 'A'))
KERNEL_BENCH(BlendShadowEx_fade_x,
             BlendShadowEx(3, 3, 0x202020, 60, p.shadow.view(), frame, kAt, 0, 'A'))
KERNEL_BENCH(PICCopy_, PICCopy(p.title.view(), p.second.view(), {0, 0}, kTitleWidth, kTitleHeight))
KERNEL_BENCH(ImageCopyRect_,
             ImageCopyRect({0, 0}, {4, 0}, p.title.view(), kTitleWidth - 4, kTitleHeight))
KERNEL_BENCH(reference_Blend, reference::Blend(p.title.view(), frame, p.mask.view(), kAt, 80))
KERNEL_BENCH(reference_WriteBmp, reference::WriteBmp(p.title.view(), frame, kAt, 80))

}  // namespace

// memcpy first: the kernels' ratios use its time.
BENCHMARK(Memcpy)->UseManualTime();
BENCHMARK(Blend_)->UseManualTime();
BENCHMARK(WriteBmp_)->UseManualTime();
BENCHMARK(BlendShadow_)->UseManualTime();
BENCHMARK(WriteBaseBMP_ramp_A)->UseManualTime();
BENCHMARK(WriteBaseBMP_ramp_C)->UseManualTime();
BENCHMARK(WriteBmpEx_fade_x)->UseManualTime();
BENCHMARK(BlendEx_fade_x)->UseManualTime();
BENCHMARK(BlendEx_fade_y)->UseManualTime();
BENCHMARK(BlendShadowEx_fade_x)->UseManualTime();
BENCHMARK(PICCopy_)->UseManualTime();
BENCHMARK(ImageCopyRect_)->UseManualTime();
BENCHMARK(reference_Blend)->UseManualTime();
BENCHMARK(reference_WriteBmp)->UseManualTime();

BENCHMARK_MAIN();
