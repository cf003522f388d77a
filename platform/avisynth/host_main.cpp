// avisynth-host FILTER SOURCE FOLDER [FIRST [COUNT]]
//
// Loads a filter library, applies its function Velluminar to SOURCE (a media
// file, or synthetic:WIDTHxHEIGHT:FRAMES[:PIXELTYPE] with rgb24, rgb32, yuy2
// or yv12) and writes the frames FIRST .. FIRST + COUNT - 1 of the result into
// FOLDER as 24-bit bitmaps named by their frame number (000000.bmp, ...).
// A script error is printed as "Script error: ..." and ends the run with 1.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/avisynth/host_environment.h"
#include "platform/gdi/bmp_file.h"

using namespace platform;
using namespace platform::avisynth;

namespace {

constexpr const char* kFunction = "Velluminar";

int usage() {
    std::fprintf(stderr,
                 "usage: avisynth-host FILTER SOURCE FOLDER [FIRST [COUNT]]\n"
                 "  SOURCE: a video file, or synthetic:WIDTHxHEIGHT:FRAMES[:PIXELTYPE]\n");
    return 2;
}

PClip openSource(const std::string& source) {
    int width = 0, height = 0, frames = 0;
    std::string rest;
    if (clip::parseSynthetic(source, &width, &height, &frames, &rest)) {
        const int pixelType = rest.empty() ? VideoInfo::kRgb24 : pixelTypeFromName(rest);
        auto sequence = clip::syntheticSequence(width, height, frames);
        if (!sequence || pixelType == VideoInfo::kNoVideo)
            throw ScriptError("not a synthetic source: " + source);
        return new SourceClip(std::move(sequence), pixelType);
    }
    std::string error;
    auto sequence = clip::openMediaSequence(source, &error);
    if (!sequence) throw ScriptError(error);
    return new SourceClip(std::move(sequence));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 6) return usage();
    QCoreApplication application(argc, argv);
    const std::filesystem::path filterPath = argv[1];
    const std::string source = argv[2];
    const std::filesystem::path folder = argv[3];
    const int first = argc > 4 ? std::atoi(argv[4]) : 0;
    int count = argc > 5 ? std::atoi(argv[5]) : -1;
    if (first < 0) return usage();

    HostEnvironment env;
    LoadedFilter filter;
    try {
        if (Status loaded = loadFilter(filterPath, env, filter); !loaded) {
            std::fprintf(stderr, "Cannot load the plug-in: %s\n", loaded.message().c_str());
            return 1;
        }
        std::printf("%s\n", filter.description.c_str());
        PClip result = env.invoke(kFunction, {openSource(source)}).AsClip();
        if (!result) throw ScriptError(std::string(kFunction) + " did not return a clip");
        const VideoInfo& vi = result->GetVideoInfo();
        if (!vi.IsRGB24())
            throw ScriptError("the result is not RGB24 and cannot be written as bitmaps");
        if (count < 0 || first + count > vi.numFrames) count = std::max(vi.numFrames - first, 0);
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        for (int n = first; n < first + count; ++n) {
            PVideoFrame frame = result->GetFrame(n, &env);
            const auto path = clip::frameBitmapPath(folder, n);
            if (Status written = gdi::writeBmp24(path, pictureOfFrame(*frame, vi)); !written) {
                std::fprintf(stderr, "%s\n", written.message().c_str());
                return 1;
            }
        }
        std::printf("%d frames written to %s\n", count, folder.c_str());
    } catch (const ScriptError& error) {
        std::fprintf(stderr, "Script error: %s\n", error.what());
        return 1;
    }
    return 0;
}
