// Feeds arbitrary bytes to the converter as its temporary AVI file, and checks
// what it accepts: the tables stay within their limits, every frame lies
// inside the file and fits the picture, and every frame can be read.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/framedump/frame_export.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace framedump;
    // One file for the whole run, removed at its end.
    static const struct Scratch {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("velluminar-temp-avi-fuzz-" + std::to_string(::getpid()));
        ~Scratch() {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } scratch;
    const std::filesystem::path& path = scratch.path;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    FrameExport frames;
    const AviinitResult result = frames.open(path);
    const TempAvi& avi = frames.avi();
    if (result != AviinitResult::Ok) {
        if (avi.frameCount() != 0 || avi.chunkCount() != 0) std::abort();
        return 0;
    }
    if (avi.frameCount() < 1 || avi.frameCount() > kMaxFrames || avi.chunkCount() < 1 ||
        avi.chunkCount() > kMaxChunks)
        std::abort();
    const std::uint64_t imageBytes = avi.videoFormat().imageBytes();
    for (int n = 0; n < avi.frameCount(); ++n) {
        const int k = avi.excel(n + 1);
        if (k < 1 || k > avi.chunkCount()) std::abort();
        const FrameEntry& entry = avi.entry(n);
        if (entry.size > imageBytes || avi.chunk(k).baseOffset + entry.offset + entry.size > size)
            std::abort();
        if (!frames.readFrame(n)) std::abort();
    }
    return 0;
}
