#pragma once

#include <cstddef>
#include <cstdint>

// The Ulead host's filter support library (libVft32.so), as its video filter
// plug-ins see it: the records a host and a filter exchange, and what the
// library does for a filter — key sequences, option comparison, the preview
// film, the preview dialog with its timer, sliders and up-down controls.
//
// A filter exports vfExpress, vfGetInfo and vfAction (see VftExports below)
// and hands the host two callbacks: a key callback for the option data it
// keeps per key, and a frame callback that processes frames.  Records that
// carry pointers have the natural layout of this platform; the filter record
// is exchanged by size and keeps its 288 bytes.

namespace platform::ulead {
class DialogWindow;
}

// A window: a dialog and its controls.
using VftWindow = platform::ulead::DialogWindow*;
// One control of a dialog.
struct VftControl {
    VftWindow dialog;
    int id;
};

// A movable global memory block (see global_memory.h).
struct VftGlobalBlock;
using VftGlobal = VftGlobalBlock*;

// One key of a key sequence: a time and the filter's option data there.
struct VftKey {
    std::int32_t time;
    void* options;
};

// The key callback's requests.
enum VftKeyRequest : int {
    kVftInterpolate = 0,  // the options at `position` between keyA and keyB into *out
    kVftAllocate = 1,     // *out := new zeroed option data
    kVftRelease = 2,      // free *out
    kVftCopy = 3,         // keyA's options into *out
};
using VftKeyProc = int (*)(int request, int position, void** out, const VftKey* keyA,
                           const VftKey* keyB);

// The keys of a filter's settings over time.  `keys` is one locked global
// block that holds the key array followed by every key's option data, so
// freeing that block frees the whole sequence.
struct VftKeySequence {
    std::int32_t lastTime;
    std::int32_t keyCount;
    VftKey* keys;
    VftKeyProc keyProc;  // stored by the filter
};

// A device-independent bitmap's information header (40 bytes).
struct VftBitmapHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t imageBytes;
    std::int32_t xPixelsPerMetre;
    std::int32_t yPixelsPerMetre;
    std::uint32_t coloursUsed;
    std::uint32_t coloursImportant;
};
static_assert(sizeof(VftBitmapHeader) == 40);

// Shows a text to the user: called with (1, 0, text, 0); text is GBK.
using VftMessageProc = int (*)(int kind, int reserved, const char* text, int reserved2);

// What the host hands vfAction: the action and everything it needs.  The
// fields follow the host's order; those marked reserved belong to the host.
struct VftActionBlock {
    std::int32_t action;  // 0 configure, 1 begin, 2 process, 3 end, 4 compare, 5 options
    std::int32_t kind;    // the host's kind of processing
    void* parentWindow;   // the configure dialog's owner
    std::int32_t flag;
    std::int32_t reserved4;
    std::int32_t reserved5;
    std::int32_t keyMode;  // below 2: one key governs a position
    std::int32_t position;
    std::int32_t position2;  // the second position of a comparison
    VftKeySequence* keys;
    VftMessageProc message;
    void* optionOut;                // where action 5 leaves the options
    const VftBitmapHeader* header;  // of the source and destination bitmaps
    std::uint8_t* sourceBits;
    std::int32_t reserved14;
    std::uint8_t* destinationBits;
    VftGlobal instanceData;  // a run's data, from begin to end
    std::int32_t reserved17;
    std::int32_t reserved18;
};

// The frame callback's argument.
struct VftFrameContext {
    std::uint8_t* source;
    std::uint8_t* destination;
    void* work1;
    void* work2;
    void* options;
    std::int32_t width;     // pixels
    std::int32_t rowBytes;  // bytes per pixel x width (rows are stored padded to 4)
    std::int32_t bytesPerPixel;
    std::int32_t height;  // rows
    std::int32_t kind;
    std::int32_t flag;
    std::int32_t action;
    VftGlobal instanceData;
};
// Answers 1 when done, 0 when nothing was done, 2 or more: the number of a
// string resource that describes an error.
using VftFilterProc = int (*)(int position, VftFrameContext* frame);

// A dialog procedure, and a filter's hook into the preview dialog: nonzero
// when the message was handled.
using VftDialogProc = std::intptr_t (*)(VftWindow dialog, unsigned message, std::uintptr_t wparam,
                                        std::intptr_t lparam);

// What a filter names itself with; vfExpress copies it out.
struct VftFilterRecord {
    std::uint32_t version;  // 0x00040000
    char shortName[16];
    char name[64];
    char menuText[64];
    char groupName[64];
    char groupMenuText[64];
    std::uint32_t optionSize;
    std::uint32_t reserved;
    std::uint32_t flags;
};
static_assert(sizeof(VftFilterRecord) == 288);
static_assert(offsetof(VftFilterRecord, shortName) == 4);
static_assert(offsetof(VftFilterRecord, name) == 20);
static_assert(offsetof(VftFilterRecord, menuText) == 84);
static_assert(offsetof(VftFilterRecord, groupName) == 148);
static_assert(offsetof(VftFilterRecord, groupMenuText) == 212);
static_assert(offsetof(VftFilterRecord, optionSize) == 276);
static_assert(offsetof(VftFilterRecord, reserved) == 280);
static_assert(offsetof(VftFilterRecord, flags) == 284);

// Everything the preview dialog shares between the filter's hook and the
// host's dialog procedure, for as long as the dialog is open.
struct VftDialogContext {
    VftActionBlock block;  // a copy of the configure action's block; block.position
                           // is the preview's current position
    const void* instance;  // the filter's module instance (its resources)
    std::int32_t optionSize;
    VftKeySequence* keys;  // the keys being edited
    void* options;         // the options being edited
    const VftFilterRecord* filter;
    VftKeyProc keyProc;
    VftFilterProc filterProc;
    VftDialogProc hook;
    VftFrameContext frame;  // the preview's run: action 2 between its begin and end
    VftControl preview;     // the preview picture
    std::int32_t result;
};

// A packed range for SetSlider and SetUpDownAttr.
constexpr int vftRange(int minimum, int maximum) { return (minimum & 0xFFFF) | (maximum << 16); }

// Messages of the preview dialog beyond the window system's own: the host's
// timeline (control 230) reports the selected key in a command's lparam
// (-1: none), and is told to redraw itself by kVftRefreshTimeline.
inline constexpr unsigned kVftRefreshTimeline = 0x0401;

extern "C" {

// Builds the preview film of a filter's settings: every position from 0 to
// `frames` - 1 (all of the sequence's when -1) of a sample picture run
// through `filterProc`, with the options `keyProc` gives there.  1 when made.
int MakeFilm(VftKeySequence* sequence, VftKeyProc keyProc, VftFilterProc filterProc, int frames);

// The index of the key that governs `position`; -1 without keys.  With
// `mode` below 2 that is the last key at or before the position (or the
// first key); else the first key at or after it (or the last key), whose
// options are interpolated from the key before it.
int vft32FindKey(const VftKeySequence* sequence, int position, int mode);

// 1 when the options at the two positions are the same, else 0.
int IsSameOption(const VftKeySequence* sequence, VftKeyProc keyProc, int positionA, int positionB,
                 int optionSize);

// Copies `sequence` into `copy` (new storage for its keys and their option
// data, in one global block); 0 when out of memory.
int vft32DupKeySeq(const VftKeySequence* sequence, VftKeySequence* copy, int optionSize);
// Frees the storage of a sequence made by vft32DupKeySeq and empties it.
void vft32FreeKeySeq(VftKeySequence* sequence);

// The configure dialog's procedure: runs the preview and calls the filter's
// hook from the context it was opened with.
std::intptr_t PreviewDlgProc(VftWindow dialog, unsigned message, std::uintptr_t wparam,
                             std::intptr_t lparam);

// Restart and stop the preview's playback timer.
void vft32OpenTimer(VftDialogContext* context);
void vft32CloseTimer(VftDialogContext* context);

// Set a trackbar and an up-down control; 0 leaves a value unchanged.
void SetSlider(VftControl trackbar, int range, int position, int page, int tick);
void SetUpDownAttr(VftWindow dialog, int upDownId, int range, int buddyId, int position);

}  // extern "C"

// The exports of a filter library, as the host calls them.
struct VftExports {
    int (*vfExpress)(VftFilterRecord* record);
    int (*vfGetInfo)(void* reserved1, void* reserved2, int code, VftKeySequence* sequence);
    int (*vfAction)(void* reserved, VftActionBlock* block);
};
