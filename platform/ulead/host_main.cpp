// ulead-host FILTER SOURCE FOLDER [--dialog SCRIPT]
//
// Loads a Ulead video filter and drives it as the host does: vfExpress for
// its names, vfGetInfo for the default options of a two-key sequence (the
// first and the last frame) and its preview film, vfAction to configure it
// (with --dialog, the user's steps as a script: see dialog_window.h) and to
// run every frame of SOURCE (a media file, or synthetic:WIDTHxHEIGHT:FRAMES)
// through it.  The frames go into FOLDER as 24-bit bitmaps named by their
// number (000000.bmp, ...); the filter's messages go to the error stream.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clip/frame_sequence.h"
#include "platform/gdi/bmp_file.h"
#include "platform/text/gbk.h"
#include "platform/ulead/dialog_window.h"
#include "platform/ulead/filter_host.h"
#include "platform/ulead/key_sequences.h"

using namespace platform;
using namespace platform::ulead;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: ulead-host FILTER SOURCE FOLDER [--dialog SCRIPT]\n"
                 "  SOURCE: a video file, or synthetic:WIDTHxHEIGHT:FRAMES\n");
    return 2;
}

int showMessage(int, int, const char* text, int) {
    std::fprintf(stderr, "%s\n", text ? text::gbkToUtf8(text).c_str() : "");
    return 1;
}

std::string field(const char* text, std::size_t capacity) {
    return text::gbkToUtf8(text::fixedField(text, capacity));
}

// Runs every frame through the filter, from the begin of a run to its end.
bool runFrames(const VftExports& filter, clip::FrameSequence& frames, VftKeySequence& keys,
               const std::filesystem::path& folder) {
    DibPicture source(frames.width(), frames.height());
    DibPicture destination(frames.width(), frames.height());
    VftActionBlock block = runBlock(1, source, destination, &keys, showMessage);
    if (filter.vfAction(nullptr, &block) != 1) {
        std::fprintf(stderr, "The filter did not begin its run.\n");
        return false;
    }
    bool written = true;
    gdi::Bitmap picture;
    for (int n = 0; written && n < frames.frameCount(); ++n) {
        if (!frames.read(n, picture)) {
            std::fprintf(stderr, "Frame %d cannot be decoded.\n", n);
            written = false;
            break;
        }
        source.assign(picture);
        block.action = 2;
        block.position = n;
        if (filter.vfAction(nullptr, &block) != 1) {
            std::fprintf(stderr, "The filter did not process frame %d.\n", n);
            written = false;
            break;
        }
        const auto path = clip::frameBitmapPath(folder, n);
        if (Status saved = gdi::writeBmp24(path, destination.toBitmap()); !saved) {
            std::fprintf(stderr, "%s\n", saved.message().c_str());
            written = false;
        }
    }
    block.action = 3;
    filter.vfAction(nullptr, &block);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) return usage();
    if (argc == 6 && std::strcmp(argv[4], "--dialog") != 0) return usage();
    QCoreApplication application(argc, argv);
    std::string problem;
    if (argc == 6) {
        auto script = parseDialogScript(argv[5], &problem);
        if (!script) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 2;
        }
        setDialogScript(*script);
    }

    UleadFilter filter;
    if (Status loaded = loadUleadFilter(argv[1], filter); !loaded) {
        std::fprintf(stderr, "Cannot load the filter: %s\n", loaded.message().c_str());
        return 1;
    }
    const VftExports& exports = filter.exports;
    auto frames = clip::openSequence(argv[2], &problem);
    if (!frames) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    VftFilterRecord record{};
    const int count = exports.vfExpress(nullptr);
    exports.vfExpress(&record);
    std::printf("%d filter: %s (%s)\n", count, field(record.name, sizeof record.name).c_str(),
                field(record.groupName, sizeof record.groupName).c_str());

    const int last = frames->frameCount() - 1;
    VftKeySequence keys{};
    std::vector<int> times = last > 0 ? std::vector<int>{0, last} : std::vector<int>{0};
    if (!makeKeySequence(&keys, last, times, static_cast<int>(record.optionSize))) {
        std::fprintf(stderr, "Out of memory.\n");
        return 1;
    }
    exports.vfGetInfo(nullptr, nullptr, 0, &keys);
    const int film = exports.vfGetInfo(nullptr, nullptr, 1, &keys);
    std::printf("preview film: %s, %zu frames\n", film == 1 ? "made" : "not made",
                lastFilm().size());

    if (argc == 6) {
        DibPicture current(frames->width(), frames->height());
        gdi::Bitmap picture;
        if (frames->read(0, picture)) current.assign(picture);
        VftActionBlock block = runBlock(0, current, current, &keys, showMessage);
        const int configured = exports.vfAction(nullptr, &block);
        std::printf("configure: %s\n", configured == 1 ? "OK" : "cancelled");
    }

    std::error_code ignored;
    std::filesystem::create_directories(argv[3], ignored);
    const bool written = runFrames(exports, *frames, keys, argv[3]);
    if (written) std::printf("%d frames written to %s\n", frames->frameCount(), argv[3]);
    vft32FreeKeySeq(&keys);
    return written ? 0 : 1;
}
