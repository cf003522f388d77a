// Vessmark: the Ulead video filter that hands every processed frame to the
// title reader Dremlith.  Its settings (a distribution and a level per key)
// follow the host's protocol but do not change the picture.
#include <cstring>

#include "filters/ulead/dremlith.h"
#include "filters/ulead/vessmark.h"
#include "platform/text/gbk.h"
#include "platform/ulead/dialog_window.h"
#include "platform/ulead/global_memory.h"

using namespace filters::ulead;
using namespace platform::ulead;

namespace {

constexpr std::uint32_t kInterfaceVersion = 0x00040000;
constexpr std::uint32_t kRecordFlags = 13;
constexpr int kTextBytes = 64;

enum Action : int {
    kConfigure = 0,
    kBegin = 1,
    kProcess = 2,
    kEnd = 3,
    kCompare = 4,
    kOptions = 5
};

VftFilterRecord record;  // built at attach

// A string resource into a record field: loaded into a 64-byte buffer, then
// cut to fit the field with its terminating zero.
void loadField(char* field, std::size_t capacity, int id) {
    char text[kTextBytes];
    loadString(moduleInstance(), id, text, kTextBytes);
    platform::text::setFixedField(field, capacity, text, capacity - 1);
}

__attribute__((constructor)) void attach() {
    record = VftFilterRecord{};
    record.version = kInterfaceVersion;
    loadField(record.shortName, sizeof record.shortName, kStringShortName);
    loadField(record.name, sizeof record.name, kStringName);
    loadField(record.menuText, sizeof record.menuText, kStringMenuText);
    loadField(record.groupName, sizeof record.groupName, kStringGroupName);
    loadField(record.groupMenuText, sizeof record.groupMenuText, kStringGroupMenuText);
    record.optionSize = kOptionSize;
    record.reserved = 0;
    record.flags = kRecordFlags;
}

__attribute__((destructor)) void detach() { dremlith::unload(); }

void tellOfMissingReader(const VftActionBlock& block) {
    if (dremlith::takeProblemToReport()) showString(block.message, kStringReaderMissing);
}

// Configure: the dialog edits a duplicate of the keys, which replaces the
// host's keys on OK and is dropped on Cancel.
int configure(VftActionBlock& block) {
    VftDialogContext context{};
    context.block = block;
    context.optionSize = kOptionSize;
    context.keyProc = KeyProc;
    context.instance = moduleInstance();
    context.filter = &record;
    context.filterProc = FilterProc;
    context.hook = FilterDlgHook;
    if (!block.keys) return 0;
    VftKeySequence copy{};
    if (!vft32DupKeySeq(block.keys, &copy, kOptionSize)) {
        showString(block.message, kStringOutOfMemory);
        return 0;
    }
    copy.keyProc = KeyProc;
    context.keys = &copy;
    // The options being edited: the first key's, when there is a key.
    VftFilterOptions spare = kFirstKeyOptions;
    context.options = copy.keyCount > 0 && copy.keys[0].options ? copy.keys[0].options : &spare;
    const std::intptr_t result =
        dialogBoxParam(moduleInstance(), kConfigureDialog, block.parentWindow, PreviewDlgProc,
                       reinterpret_cast<std::intptr_t>(&context));
    tellOfMissingReader(block);
    if (result != kOk) {
        vft32FreeKeySeq(&copy);
        return 0;
    }
    if (VftGlobal own = globalHandle(block.keys->keys)) {
        globalUnlock(own);
        globalFree(own);
    }
    *block.keys = copy;
    return 1;
}

int optionsForHost(const VftActionBlock& block) {
    return optionsAtPosition(block.keys, block.position, block.keyMode,
                             static_cast<VftFilterOptions*>(block.optionOut));
}

// Begin, process and end of a run.
int run(VftActionBlock& block) {
    if (!block.header) return 0;
    VftFrameContext frame{};
    frame.source = block.sourceBits;
    frame.destination = block.destinationBits;
    frame.width = block.header->width;
    frame.height = block.header->height < 0 ? -block.header->height : block.header->height;
    frame.bytesPerPixel = block.header->bitCount / 8;
    frame.rowBytes = frame.bytesPerPixel * frame.width;
    frame.kind = block.kind;
    frame.flag = block.flag;
    frame.action = block.action;
    frame.instanceData = block.instanceData;
    VftFilterOptions options = kFirstKeyOptions;
    if (block.action == kProcess) {
        optionsAtPosition(block.keys, block.position, block.keyMode, &options);
    } else if (block.action == kBegin && block.keys && block.keys->keyCount > 0 &&
               block.keys->keys && block.keys->keys[0].options) {
        std::memcpy(&options, block.keys->keys[0].options, kOptionSize);
    }
    frame.options = &options;
    const int result = FilterProc(block.position, &frame);
    tellOfMissingReader(block);
    if (result >= 2) {
        showString(block.message, result);
        return 0;
    }
    // A run's instance data goes back to the host at its begin, and is
    // cleared at its end so a stale handle is never freed twice.
    if (block.action == kBegin || block.action == kEnd) block.instanceData = frame.instanceData;
    return result;
}

}  // namespace

namespace filters::ulead {

const VftFilterRecord& filterRecord() { return record; }

void showString(VftMessageProc message, int id) {
    char text[256];
    if (message && loadString(moduleInstance(), id, text, sizeof text) > 0) message(1, 0, text, 0);
}

}  // namespace filters::ulead

extern "C" {

int vfExpress(VftFilterRecord* buffer) {
    if (buffer) std::memcpy(buffer, &record, sizeof record);
    return 1;
}

int vfGetInfo(void*, void*, int code, VftKeySequence* sequence) {
    if (code == 0) {
        if (sequence && sequence->keys)
            for (int i = 0; i < sequence->keyCount; ++i)
                if (auto* options = static_cast<VftFilterOptions*>(sequence->keys[i].options))
                    *options = i == 0 ? kFirstKeyOptions : kOtherKeyOptions;
        return 1;
    }
    if (code == 1) {
        if (!sequence) return 0;
        if (sequence->keyCount > 0) return MakeFilm(sequence, KeyProc, FilterProc, -1);
        // Without keys the film shows the defaults over ten frames; the
        // host's sequence stays as it is.
        VftFilterOptions defaults[2] = {kFirstKeyOptions, kOtherKeyOptions};
        VftKey keys[2] = {{0, &defaults[0]}, {9, &defaults[1]}};
        VftKeySequence film{9, 2, keys, KeyProc};
        return MakeFilm(&film, KeyProc, FilterProc, -1);
    }
    return 1;
}

int vfAction(void*, VftActionBlock* block) {
    if (!block) return 0;
    switch (block->action) {
        case kConfigure:
            return configure(*block);
        case kCompare:
            return IsSameOption(block->keys, KeyProc, block->position2, block->position,
                                kOptionSize);
        case kOptions:
            return optionsForHost(*block);
        case kBegin:
        case kProcess:
        case kEnd:
            return run(*block);
        default:
            return 0;
    }
}

}  // extern "C"
