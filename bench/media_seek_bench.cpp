// The player beside the ffmpeg command on one 1080p long-GOP clip:
//  - exact seeks to random frames (median of single seeks), against
//    `ffmpeg -ss T -i clip -frames:v 1 -f null -` seeking to the same frames;
//  - unpaced throughput (decode, both hooks, no renderer), against
//    `ffmpeg -threads 1 -i clip -f null -`; one decoding thread each.
// The clip is written on first use into the build tree and kept.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_clip.h"
#include "platform/media/player.h"

namespace {

using bench::clip;
using bench::clipPath;

using platform::media::Player;
using platform::media::PlayerOptions;

// The same random frames for both sides.
const std::vector<int>& seekFrames() {
    static const std::vector<int> frames = [] {
        std::mt19937 random(2008);
        std::vector<int> result;
        for (int i = 0; i < 64; ++i)
            result.push_back(static_cast<int>(random() % clip().recipe.frames));
        return result;
    }();
    return frames;
}

std::int64_t frameTime100ns() {
    return static_cast<std::int64_t>(1e7 * clip().recipe.rateDenominator /
                                     clip().recipe.rateNumerator);
}

bool runQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

void BM_PlayerExactSeek(benchmark::State& state) {
    Player player(PlayerOptions{false});
    int got = -1;
    player.setGrabHook([&](const platform::gdi::ConstImageView& p, std::int64_t) {
        got = fixtures::readFrameNumber(p);
    });
    if (!player.open(clipPath())) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    static std::size_t next = 0;
    for (auto _ : state) {
        int frame = seekFrames()[next++ % seekFrames().size()];
        player.seek(frame * frameTime100ns());
        if (got != frame) state.SkipWithError("the seek delivered another frame");
    }
}

void BM_FfmpegExactSeek(benchmark::State& state) {
    static std::size_t next = 0;
    for (auto _ : state) {
        int frame = seekFrames()[next++ % seekFrames().size()];
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.6f", frame * frameTime100ns() / 1e7);
        if (!runQuietly("ffmpeg -nostdin -v error -ss " + std::string(seconds) + " -i " +
                        clipPath().string() + " -frames:v 1 -f null -"))
            state.SkipWithError("ffmpeg failed");
    }
}

void BM_PlayerThroughput(benchmark::State& state) {
    Player player(PlayerOptions{false, 1});  // one decoding thread, as ffmpeg -threads 1
    std::vector<std::uint8_t> grabCopy;
    std::int64_t frames = 0;
    // The grab hook copies the frame, as the editor's live-grab bitmap does;
    // the composite hook touches it in place.
    player.setGrabHook([&](const platform::gdi::ConstImageView& p, std::int64_t) {
        grabCopy.resize(static_cast<std::size_t>(p.stride) * p.height);
        std::memcpy(grabCopy.data(), p.top, grabCopy.size());
    });
    player.setCompositeHook([&](platform::media::VideoSample& s) {
        s.pixels.pixel(0, 0)[0] ^= 1;
        ++frames;
    });
    if (!player.open(clipPath())) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    bool ended = false;
    player.setEndOfStreamHandler([&] { ended = true; });
    player.setRate(1e6);  // unpaced
    std::int64_t total = 0;
    for (auto _ : state) {
        frames = 0;
        ended = false;
        player.seek(0);
        player.run();
        while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        total += frames;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

void BM_FfmpegThroughput(benchmark::State& state) {
    for (auto _ : state)
        if (!runQuietly("ffmpeg -nostdin -v error -threads 1 -i " + clipPath().string() +
                        " -f null -"))
            state.SkipWithError("ffmpeg failed");
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * clip().recipe.frames,
                           benchmark::Counter::kIsRate);
}

// One seek per repetition, so the median is that of single seeks.
BENCHMARK(BM_PlayerExactSeek)
    ->Iterations(1)
    ->Repetitions(41)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegExactSeek)
    ->Iterations(1)
    ->Repetitions(41)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerThroughput)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegThroughput)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);  // the end of stream is posted to its loop
    clipPath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
