// The frame callback: a run's instance data from begin to end, and every
// processed frame copied from the source and handed to the title reader.
#include <cstring>

#include "filters/ulead/dremlith.h"
#include "filters/ulead/vessmark.h"
#include "platform/ulead/global_memory.h"

using namespace filters::ulead;
using namespace platform::ulead;

namespace {

constexpr int kActionBegin = 1;
constexpr int kActionEnd = 3;
constexpr std::size_t kUniformBytes = 2048;
constexpr std::size_t kVariedBytes = 17420;

// The head of a run's instance data: two row tables follow it.
struct RunData {
    std::int32_t* rowsA;  // 4 x height + 4 bytes, right after the head
    std::int32_t* rowsB;  // as many, after rowsA
    std::int32_t reserved[3];
};

std::size_t rowTableBytes(int height) { return 4 * static_cast<std::size_t>(height) + 4; }

int begin(VftFrameContext& frame) {
    const auto* options = static_cast<const VftFilterOptions*>(frame.options);
    const int height = frame.height > 0 ? frame.height : 0;
    VftGlobal block = globalAlloc(kGlobalMoveable | kGlobalZeroInit,
                                  runDataBytes(height, options ? options->distribution : 0));
    if (!block) return kStringOutOfMemory;
    auto* bytes = static_cast<unsigned char*>(globalLock(block));
    auto* head = reinterpret_cast<RunData*>(bytes);
    head->rowsA = reinterpret_cast<std::int32_t*>(bytes + sizeof(RunData));
    head->rowsB = reinterpret_cast<std::int32_t*>(bytes + sizeof(RunData) + rowTableBytes(height));
    globalUnlock(block);
    frame.instanceData = block;
    dremlith::ensureLoaded();
    return 1;
}

int end(VftFrameContext& frame) {
    if (!frame.instanceData) return 0;
    globalFree(frame.instanceData);
    frame.instanceData = nullptr;
    return 1;
}

// Rows are copied whole at the bitmap's stride, padding included.
int process(int position, VftFrameContext& frame) {
    if (!frame.instanceData) return 0;
    if (frame.flag && (frame.kind == 11 || frame.kind == 12)) return 1;
    if (!frame.source || !frame.destination || frame.width <= 0 || frame.height <= 0 ||
        frame.bytesPerPixel <= 0)
        return 0;
    const std::size_t stride =
        (static_cast<std::size_t>(frame.bytesPerPixel) * frame.width + 3) & ~std::size_t(3);
    std::memcpy(frame.destination, frame.source, stride * static_cast<std::size_t>(frame.height));
    dremlith::paint(frame.destination, frame.height, frame.width, frame.rowBytes, position);
    return 1;
}

}  // namespace

namespace filters::ulead {

std::size_t runDataBytes(int height, int distribution) {
    return 2 * rowTableBytes(height) + sizeof(RunData) +
           (distribution == kVaried ? kVariedBytes : kUniformBytes);
}

}  // namespace filters::ulead

extern "C" int FilterProc(int position, VftFrameContext* frame) {
    if (!frame) return 0;
    switch (frame->action) {
        case kActionBegin:
            return begin(*frame);
        case kActionEnd:
            return end(*frame);
        default:
            return process(position, *frame);
    }
}
