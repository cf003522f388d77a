#include "filters/ulead/dremlith.h"

#include <atomic>
#include <mutex>

#include "filters/common/reader_library.h"

namespace filters::ulead::dremlith {
namespace {

using Procedure = void();
using ReadDataFunc = void(std::uint8_t* bits, int height, int width, int rowBytes, int, int,
                          int position);

struct Binding {
    ReaderLibrary library;
    ReadDataFunc* read = nullptr;
    Procedure* close = nullptr;
};

std::once_flag once;
Binding* binding = nullptr;  // set once; freed by unload()
std::atomic<bool> problem{false};
std::atomic<bool> reported{false};

}  // namespace

void ensureLoaded() {
    std::call_once(once, [] {
        auto* bound = new Binding;
        if (!bound->library.load(
                reinterpret_cast<const void*>(&ensureLoaded), kFileName,
                {"SetOpenFunc", "OpenFileFunc", "ReadDataFunc", "CloseFileFunc"})) {
            delete bound;
            problem = true;
            return;
        }
        bound->read = bound->library.function<ReadDataFunc>("ReadDataFunc");
        bound->close = bound->library.function<Procedure>("CloseFileFunc");
        bound->library.function<Procedure>("SetOpenFunc")();
        bound->library.function<Procedure>("OpenFileFunc")();
        binding = bound;
    });
}

void paint(std::uint8_t* bits, int height, int width, int rowBytes, int position) {
    ensureLoaded();
    if (binding) binding->read(bits, height, width, rowBytes, 0, 0, position);
}

bool takeProblemToReport() { return problem && !reported.exchange(true); }

void unload() {
    if (!binding) return;
    binding->close();
    delete binding;
    binding = nullptr;
}

}  // namespace filters::ulead::dremlith
