// Frame stepping through the editor's transport on one 1080p long-GOP clip
// (GOP 250, B-frames) in the editor's graph: the time from a step command
// until its frame has been delivered through the hooks, median and maximum
// over a run of steps at the pace of a held key (one step every 40 ms, the
// event loop running in between, as in the window):
//  - forward, one frame at a time from frame 100;
//  - backward from frame 270 to frame 230, across the group boundary at 250.
// The clip is written on first use into the build tree and kept.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_clip.h"
#include "editor/media/media_graph.h"
#include "editor/media/media_state.h"
#include "editor/media/transport.h"
#include "platform/media/player.h"

namespace {

using bench::clip;
using bench::clipPath;

using Clock = std::chrono::steady_clock;
constexpr auto kStepPace = std::chrono::milliseconds(40);

// The step timers and controls are not part of the measurement.
class NoWindow : public TransportWindow {
public:
    void enableVideoStepTimer() override {}
    void disableVideoStepTimer() override {}
    void enableAudioStepTimer() override {}
    void disableAudioStepTimer() override {}
    void setPlayEnabled(bool) override {}
    bool playEnabled() const override { return true; }
    void focusInfoPanel() override {}
};

struct Stepper {
    QWidget videoBox;
    MediaGraph graph{&videoBox, platform::media::PlayerOptions{false}};
    platform::media::Player& player = graph.player();
    MediaState media;
    NoWindow window;
    Transport transport{media, graph, window};
    int delivered = -1;

    bool open() {
        player.setGrabHook([this](const platform::gdi::ConstImageView& pixels, std::int64_t) {
            delivered = fixtures::readFrameNumber(pixels);
        });
        if (!player.open(clipPath())) return false;
        media.FrameTime = static_cast<std::int64_t>(player.averageFrameTime100ns() + 0.5);
        media.MediaDuration = player.duration100ns();
        return media.FrameTime > 0;
    }
    void goTo(int frame) { player.seek(frame * media.FrameTime); }
};

void report(benchmark::State& state, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
}

// `steps` commands from `first`, each timed until its frame was delivered.
template <typename Command>
void runSteps(benchmark::State& state, int first, int steps, int direction, Command command) {
    Stepper stepper;
    if (!stepper.open()) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        stepper.goTo(first);
        state.ResumeTiming();
        for (int i = 1; i <= steps; ++i) {
            const auto due = Clock::now() + kStepPace;
            while (Clock::now() < due) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const auto start = Clock::now();
            command(stepper.transport);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (stepper.delivered != first + direction * i) {
                state.SkipWithError("a step delivered the wrong frame");
                return;
            }
        }
    }
    report(state, std::move(ms));
}

void BM_StepForward(benchmark::State& state) {
    runSteps(state, 100, 40, +1, [](Transport& t) { t.BT_QJFrameClick(); });
}

void BM_StepBackAcrossGroup(benchmark::State& state) {
    runSteps(state, 270, 40, -1, [](Transport& t) { t.BT_HTFrameClick(); });
}

}  // namespace

BENCHMARK(BM_StepForward)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBackAcrossGroup)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The graph's video window needs a GUI application, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    clipPath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
