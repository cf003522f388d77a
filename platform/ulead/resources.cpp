/*
 * Finds a module's strings and dialogs by number with a linear scan in which the first match wins.
 */
#include "platform/ulead/resources.h"

#include <cstring>

#include "platform/text/gbk.h"

namespace platform::ulead {

int loadString(ModuleInstance instance, int id, char* buffer, int bufferBytes) {
    if (!buffer || bufferBytes <= 0) return 0;
    // Emptied before the lookup, so a null module or an unknown number still leaves a terminated
    // text.
    buffer[0] = '\0';
    if (!instance) return 0;
    for (const StringResource& string : instance->strings) {
        if (string.id != id) continue;
        const auto capacity = static_cast<std::size_t>(bufferBytes);
        // One byte of the buffer is reserved for the terminating zero.
        text::setFixedField(buffer, capacity, string.text, capacity - 1);
        return static_cast<int>(std::strlen(buffer));
    }
    return 0;
}

const DialogResource* findDialog(ModuleInstance instance, int id) {
    if (!instance) return nullptr;
    for (const DialogResource& dialog : instance->dialogs)
        if (dialog.id == id) return &dialog;
    return nullptr;
}

}  // namespace platform::ulead
