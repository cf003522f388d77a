#pragma once

#include <cstdint>

#include "platform/ulead/resources.h"
#include "platform/ulead/vft32.h"

// Vessmark, the Ulead video filter: what its parts share.
namespace filters::ulead {

// The option data of one key.
struct VftFilterOptions {
    std::int32_t distribution;  // 0 uniform (radio button 250), 1 varied (251)
    std::int32_t level;         // 1..100
};
static_assert(sizeof(VftFilterOptions) == 8);

inline constexpr int kOptionSize = sizeof(VftFilterOptions);
inline constexpr VftFilterOptions kFirstKeyOptions{0, 10};
inline constexpr VftFilterOptions kOtherKeyOptions{0, 70};
inline constexpr int kVaried = 1;

// String resources.
enum StringId : int {
    kStringOutOfMemory = 2,
    kStringShortName = 301,
    kStringName = 311,
    kStringGroupName = 321,
    kStringLevelRange = 330,
    kStringReaderMissing = 340,
    kStringHelp = 350,
    kStringMenuText = 361,
    kStringGroupMenuText = 371,
};
inline constexpr int kConfigureDialog = 100;

// The module's resources; their address is the module instance.
extern const platform::ulead::ModuleResources kResources;
inline platform::ulead::ModuleInstance moduleInstance() { return &kResources; }

// The record vfExpress copies out, built at attach.
const VftFilterRecord& filterRecord();

// Shows string `id` through the host's message callback, when there is one.
void showString(VftMessageProc message, int id);

// The options at `position` into `out`: with `mode` below 2, or at or
// beyond the governing key, or at the first key, that key's own; else
// interpolated by KeyProc from the key before it.  KeyProc's answer (1 when
// done); 0 without keys or output.
int optionsAtPosition(const VftKeySequence* keys, int position, int mode, VftFilterOptions* out);

// The frame callback's begin of a run needs this many bytes of instance data.
std::size_t runDataBytes(int height, int distribution);

}  // namespace filters::ulead

#define VESSMARK_EXPORT __attribute__((visibility("default")))

// The callbacks Vessmark hands the host.
extern "C" {
VESSMARK_EXPORT int KeyProc(int request, int position, void** out, const VftKey* keyA,
                            const VftKey* keyB);
VESSMARK_EXPORT int FilterProc(int position, VftFrameContext* frame);
VESSMARK_EXPORT std::intptr_t FilterDlgHook(VftWindow dialog, unsigned message,
                                            std::uintptr_t wparam, std::intptr_t lparam);

// The exports the host calls.
VESSMARK_EXPORT int vfExpress(VftFilterRecord* buffer);
VESSMARK_EXPORT int vfGetInfo(void*, void*, int code, VftKeySequence* sequence);
VESSMARK_EXPORT int vfAction(void*, VftActionBlock* block);
}
