#pragma once

#include <span>

// A module's resources, as a filter library carries them: GBK string
// resources by number and dialog templates.  A library's module instance is
// the address of its ModuleResources.
namespace platform::ulead {

struct StringResource {
    int id;
    const char* text;  // GBK
};

enum class ControlKind { Group, Label, Picture, Custom, Button, Radio, Edit, Trackbar, UpDown };

struct DialogItemResource {
    int id;  // -1 for a control no one addresses
    ControlKind kind;
    const char* text;                   // GBK
    const char* windowClass = nullptr;  // for ControlKind::Custom
};

struct DialogResource {
    int id;
    const char* caption;  // GBK
    std::span<const DialogItemResource> items;
};

struct ModuleResources {
    std::span<const StringResource> strings;
    std::span<const DialogResource> dialogs;
};
using ModuleInstance = const ModuleResources*;

// Copies string `id` into `buffer`, cut to fit with its terminating zero
// (never inside a double-byte character); the bytes copied, 0 when the
// module has no such string (the buffer then holds an empty text).
int loadString(ModuleInstance instance, int id, char* buffer, int bufferBytes);

const DialogResource* findDialog(ModuleInstance instance, int id);

}  // namespace platform::ulead
