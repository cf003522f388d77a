// Stillmara beside `ffmpeg -i clip %05d.bmp` on a PAL 720 x 576 MPEG-4 AVI
// and the 1080p long-GOP clip: the whole conversion to numbered BMP files,
// with the time of each pass (decoding into the temporary AVI, exporting its
// frames) reported.  The clips are written on first use into the build tree.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/bench_clip.h"
#include "platform/media/avi_capture.h"
#include "tools/framedump/frame_export.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// written() keeps an existing file of this name, so a changed recipe takes effect only under a new
// file name or once the old clip is deleted.
fixtures::NamedClip palClip() {
    return {"pal720.avi", {"mpeg4", 720, 576, 25, 1, 500, 12, 2, 0, true, true}};
}

// A file already in the build tree is taken by its name alone, without a look at its contents. A
// failed write ends the process here, before the clip's benchmarks are registered.
fs::path written(const fixtures::NamedClip& clip) {
    fs::path folder = VELLUMINAR_BENCH_CLIPS;
    fs::create_directories(folder);
    fs::path file = folder / clip.fileName;
    if (!fs::exists(file)) {
        std::fprintf(stderr, "writing %s ...\n", file.c_str());
        if (!fixtures::writeClip(file, clip.recipe)) std::exit(1);
    }
    return file;
}

// An empty output folder beside the clips.
fs::path outputFolder() {
    fs::path folder = fs::path(VELLUMINAR_BENCH_CLIPS) / "frames";
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The clock runs from the start of the capture to the removal of the temporary AVI; the output
// folder is cleared before it starts. Both passes share the time point `decoded`, so their seconds
// add up to the whole.
void BM_Stillmara(benchmark::State& state, fs::path clip, int frames) {
    double decodeSeconds = 0, exportSeconds = 0;
    for (auto _ : state) {
        const fs::path out = outputFolder();
        const fs::path temp = out / "$temp.avi";
        const auto start = Clock::now();
        platform::media::AviCapture capture;
        if (!capture.start(clip, temp)) {
            state.SkipWithError("cannot start the capture");
            return;
        }
        // Polled, because main never runs the event loop. The sleep can add about a millisecond to
        // the decoding time.
        while (capture.outcome() == platform::media::CaptureOutcome::Running)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        capture.cancel();  // joins the finished thread
        const auto decoded = Clock::now();

        framedump::FrameExport exporter;
        // The wait ends on any outcome but Running, so a capture that failed or stopped early has
        // to be caught here, by opening its file and comparing the frame count with the recipe's.
        if (exporter.open(temp) != framedump::AviinitResult::Ok ||
            exporter.frameCount() != frames) {
            state.SkipWithError("the temporary file is not complete");
            return;
        }
        const std::string prefix = (out / "f").string();
        for (int n = 0; n < exporter.frameCount(); ++n)
            if (!exporter.readFrame(n) || !exporter.saveFrame(prefix, n)) {
                state.SkipWithError("the export failed");
                return;
            }
        // Closed before the file is deleted; both steps count as export time.
        exporter.close();
        fs::remove(temp);
        const auto exported = Clock::now();
        decodeSeconds += seconds(decoded - start);
        exportSeconds += seconds(exported - decoded);
        state.SetIterationTime(seconds(exported - start));
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["decode_s"] = decodeSeconds / runs;
    state.counters["export_s"] = exportSeconds / runs;
    // For 500 frames in one run, with 2 s of decoding and 3 s of exporting, this is 500 * 1 / 5 =
    // 100.
    state.counters["fps"] = frames * runs / (decodeSeconds + exportSeconds);
}

// The measured time includes starting the shell and the ffmpeg process, as a user of the command
// would see it.
void BM_Ffmpeg(benchmark::State& state, fs::path clip, int frames) {
    double total = 0;
    for (auto _ : state) {
        const fs::path out = outputFolder();
        const auto start = Clock::now();
        const std::string command = "ffmpeg -nostdin -v error -i " + clip.string() + " -y " +
                                    (out / "%05d.bmp").string() + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        const double elapsed = seconds(Clock::now() - start);
        total += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["fps"] = frames * static_cast<double>(state.iterations()) / total;
}

// The clip is written before its benchmarks are registered, so making it is in no measured time.
// One iteration is one whole conversion, and three repetitions are reported.
void registerFor(const std::string& name, const fixtures::NamedClip& clip) {
    const fs::path path = written(clip);
    const int frames = clip.recipe.frames;
    for (auto* b :
         {benchmark::RegisterBenchmark(("Stillmara/" + name).c_str(), BM_Stillmara, path, frames),
          benchmark::RegisterBenchmark(("FfmpegBmp/" + name).c_str(), BM_Ffmpeg, path, frames)})
        b->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);  // the capture posts its end to the loop
    registerFor("pal720x576", palClip());
    // written() builds the same path as bench::clipPath(), so this clip is shared with the
    // benchmarks that use that function.
    registerFor("hd1080", bench::clip());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Only the frames of the last run go; the clips stay for the next start.
    fs::remove_all(fs::path(VELLUMINAR_BENCH_CLIPS) / "frames");
    return 0;
}
