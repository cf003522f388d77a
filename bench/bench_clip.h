#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/fixtures/clip_generator.h"

// The 1080p long-GOP clip the media benchmarks share, written on first use
// into the build tree and kept.
namespace bench {

inline const fixtures::NamedClip& clip() {
    static const fixtures::NamedClip named = fixtures::benchmarkClip();
    return named;
}

inline const std::filesystem::path& clipPath() {
    static const std::filesystem::path path = [] {
        std::filesystem::path folder = VELLUMINAR_BENCH_CLIPS;
        std::filesystem::create_directories(folder);
        auto file = folder / clip().fileName;
        if (!std::filesystem::exists(file)) {
            std::fprintf(stderr, "writing %s ...\n", file.c_str());
            auto status = fixtures::writeClip(file, clip().recipe);
            if (!status) {
                std::fprintf(stderr, "%s\n", status.message().c_str());
                std::exit(1);
            }
        }
        return file;
    }();
    return path;
}

}  // namespace bench
