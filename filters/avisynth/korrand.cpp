#include "filters/avisynth/korrand.h"

#include <cstdio>
#include <mutex>

#include "filters/common/reader_library.h"

namespace filters::avisynth::korrand {
namespace {

using OpenFileFunc = void();
using ReadDataFunc = void(std::uint8_t* bits, int height, int width, int frame, int pitch);

// Loaded once and never freed: a clip may outlive any one instance, and the
// reader has no call that closes it.
struct Binding {
    ReaderLibrary library;
    OpenFileFunc* open = nullptr;
    ReadDataFunc* read = nullptr;
};

Binding& binding() {
    static std::once_flag once;
    static Binding* bound = nullptr;
    std::call_once(once, [] {
        bound = new Binding;
        if (bound->library.load(reinterpret_cast<const void*>(&binding), kFileName,
                                {"OpenFileFunc", "ReadDataFunc"})) {
            bound->open = bound->library.function<OpenFileFunc>("OpenFileFunc");
            bound->read = bound->library.function<ReadDataFunc>("ReadDataFunc");
        } else {
            std::fprintf(stderr, "Velluminar: %s; frames pass through without titles\n",
                         bound->library.problem().c_str());
        }
    });
    return *bound;
}

}  // namespace

void openForInstance() {
    if (OpenFileFunc* open = binding().open) open();
}

void paint(std::uint8_t* bits, int height, int width, int frame, int pitch) {
    if (ReadDataFunc* read = binding().read) read(bits, height, width, frame, pitch);
}

}  // namespace filters::avisynth::korrand
