// The key callback: option data per key, allocated in the host's movable
// global memory, copied and interpolated.
#include <cmath>
#include <cstring>

#include "filters/ulead/vessmark.h"
#include "platform/ulead/global_memory.h"

using namespace filters::ulead;
using namespace platform::ulead;

namespace {

const VftFilterOptions& optionsOf(const VftKey& key) {
    return *static_cast<const VftFilterOptions*>(key.options);
}

// Levels between two keys, rounded to nearest with halves upward whether the
// level rises or falls: floor, not truncation, of the scaled step plus one half.
int interpolate(int position, void** out, const VftKey* keyA, const VftKey* keyB) {
    if (!out || !*out || !keyA || !keyB || !keyA->options || !keyB->options) return 0;
    auto* result = static_cast<VftFilterOptions*>(*out);
    if (position == keyA->time) {
        *result = optionsOf(*keyA);
        return 1;
    }
    if (position == keyB->time) {
        *result = optionsOf(*keyB);
        return 1;
    }
    if (keyA->time == keyB->time) return 0;
    const VftFilterOptions a = optionsOf(*keyA);
    const VftFilterOptions b = optionsOf(*keyB);
    const float ratio =
        static_cast<float>(position - keyA->time) / static_cast<float>(keyB->time - keyA->time);
    result->distribution = a.distribution;
    result->level = a.level + static_cast<int>(
                                  std::floor(static_cast<float>(b.level - a.level) * ratio + 0.5f));
    return 1;
}

}  // namespace

extern "C" int KeyProc(int request, int position, void** out, const VftKey* keyA,
                       const VftKey* keyB) {
    switch (request) {
        case kVftInterpolate:
            return interpolate(position, out, keyA, keyB);
        case kVftAllocate: {
            if (!out) return 0;
            VftGlobal block = globalAlloc(kGlobalMoveable | kGlobalZeroInit, kOptionSize);
            *out = block ? globalLock(block) : nullptr;
            return *out ? 1 : 0;
        }
        case kVftRelease:
            if (out && *out) {
                if (VftGlobal block = globalHandle(*out)) {
                    globalUnlock(block);
                    globalFree(block);
                }
                *out = nullptr;
            }
            return 1;
        case kVftCopy:
            if (!out || !*out || !keyA || !keyA->options) return 0;
            std::memcpy(*out, keyA->options, kOptionSize);
            return 1;
        default:
            return 1;
    }
}

namespace filters::ulead {

int optionsAtPosition(const VftKeySequence* keys, int position, int mode, VftFilterOptions* out) {
    if (!out) return 0;
    const int i = vft32FindKey(keys, position, mode);
    if (i < 0 || !keys->keys[i].options) return 0;
    const VftKey& key = keys->keys[i];
    // There is no key before the first, and beyond the last key its own
    // options hold.
    if (mode < 2 || i == 0 || position >= key.time) {
        *out = optionsOf(key);
        return 1;
    }
    void* target = out;
    return KeyProc(kVftInterpolate, position, &target, &keys->keys[i - 1], &key);
}

}  // namespace filters::ulead
