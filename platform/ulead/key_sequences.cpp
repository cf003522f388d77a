/*
 * Builds, searches, copies and frees key sequences, and runs a filter over a sample picture to
 * make the preview film. A sequence's keys and option data share one block, so making, duplicating
 * and freeing one all rely on the layout allocateKeys sets up. Options at a position come from
 * vft32FindKey, which picks the key, and then the filter's key callback, which copies or
 * interpolates the data; the comparison and the film both build on that. The finished film is
 * shared state: MakeFilm replaces it under a mutex and lastFilm returns a copy.
 */
#include "platform/ulead/key_sequences.h"

#include <cstring>
#include <mutex>

#include "platform/clip/frame_sequence.h"
#include "platform/ulead/global_memory.h"

namespace platform::ulead {
namespace {

constexpr int kMaxKeys = 1 << 16;
constexpr int kMaxOptionSize = 1 << 16;
constexpr int kFilmWidth = 48;
constexpr int kFilmHeight = 36;
constexpr int kMaxFilmFrames = 1 << 12;

// Rounds up to a multiple of 8, so the option records follow each other in 8-byte steps: 13 gives
// 16, 16 stays 16.
std::size_t optionStride(int optionSize) {
    return (static_cast<std::size_t>(optionSize) + 7) & ~std::size_t(7);
}

// One block: the key array, then every key's option data.
VftKey* allocateKeys(int count, int optionSize) {
    const std::size_t bytes = count * (sizeof(VftKey) + optionStride(optionSize));
    VftGlobal block = globalAlloc(kGlobalMoveable | kGlobalZeroInit, bytes);
    if (!block) return nullptr;
    // The block stays locked while the sequence lives. Only this pointer is kept, and
    // vft32FreeKeySeq finds the handle again from it.
    auto* keys = static_cast<VftKey*>(globalLock(block));
    auto* options = reinterpret_cast<unsigned char*>(keys + count);
    for (int i = 0; i < count; ++i) keys[i].options = options + i * optionStride(optionSize);
    return keys;
}

std::mutex filmLock;
std::vector<gdi::Bitmap> film;  // under filmLock

}  // namespace

bool makeKeySequence(VftKeySequence* sequence, int lastTime, const std::vector<int>& times,
                     int optionSize) {
    *sequence = VftKeySequence{lastTime, 0, nullptr, nullptr};
    if (times.empty()) return true;
    if (times.size() > kMaxKeys || optionSize < 0 || optionSize > kMaxOptionSize) return false;
    const int count = static_cast<int>(times.size());
    VftKey* keys = allocateKeys(count, optionSize);
    if (!keys) return false;
    for (int i = 0; i < count; ++i) keys[i].time = times[i];
    sequence->keys = keys;
    sequence->keyCount = count;
    return true;
}

bool optionsAt(const VftKeySequence& sequence, VftKeyProc keyProc, int position, void* out) {
    // Mode 2 picks the key at or after the position, so the key before it is the other end of the
    // interpolation.
    const int i = vft32FindKey(&sequence, position, 2);
    if (i < 0 || !keyProc || !out) return false;
    const VftKey* keys = sequence.keys;
    // The callback takes a pointer to a pointer; a local one keeps the caller's own pointer from
    // being changed.
    void* target = out;
    // With keys at 0 and 10, position 4 interpolates keys 0 and 1, while 10 and 15 copy key 1. A
    // callback that answers 0 to the interpolation also falls through to the copy.
    if (i > 0 && position < keys[i].time &&
        keyProc(kVftInterpolate, position, &target, &keys[i - 1], &keys[i]))
        return true;
    return keyProc(kVftCopy, position, &target, &keys[i], nullptr) != 0;
}

void setFilm(std::vector<gdi::Bitmap> pictures) {
    std::lock_guard guard(filmLock);
    film = std::move(pictures);
}

std::vector<gdi::Bitmap> lastFilm() {
    std::lock_guard guard(filmLock);
    return film;
}

}  // namespace platform::ulead

using namespace platform;
using namespace platform::ulead;

extern "C" {

int vft32FindKey(const VftKeySequence* sequence, int position, int mode) {
    if (!sequence || sequence->keyCount <= 0 || !sequence->keys) return -1;
    const VftKey* keys = sequence->keys;
    const int count = sequence->keyCount;
    // With keys at 0, 10 and 20, position 14 gives index 1 here and index 2 below. Among keys of
    // equal time this scan settles on the last, the other on the first.
    if (mode < 2) {
        int found = 0;
        for (int i = 0; i < count; ++i)
            if (keys[i].time <= position) found = i;
        return found;
    }
    for (int i = 0; i < count; ++i)
        if (keys[i].time >= position) return i;
    return count - 1;
}

int IsSameOption(const VftKeySequence* sequence, VftKeyProc keyProc, int positionA, int positionB,
                 int optionSize) {
    if (!sequence || optionSize <= 0 || optionSize > kMaxOptionSize) return 0;
    if (sequence->keyCount <= 0) return 1;
    // Both buffers start zeroed, so bytes the callback leaves unwritten compare equal.
    std::vector<unsigned char> a(static_cast<std::size_t>(optionSize)), b(a.size());
    if (!optionsAt(*sequence, keyProc, positionA, a.data()) ||
        !optionsAt(*sequence, keyProc, positionB, b.data()))
        return 0;
    return a == b ? 1 : 0;
}

// The copy is emptied before anything can fail, so a failure leaves it without keys. Its former
// block is not freed here, and it must not be the same object as the source.
int vft32DupKeySeq(const VftKeySequence* sequence, VftKeySequence* copy, int optionSize) {
    if (!sequence || !copy || optionSize < 0 || optionSize > kMaxOptionSize) return 0;
    *copy = VftKeySequence{sequence->lastTime, 0, nullptr, sequence->keyProc};
    if (sequence->keyCount <= 0 || !sequence->keys) return 1;
    if (sequence->keyCount > kMaxKeys) return 0;
    const int count = sequence->keyCount;
    VftKey* keys = allocateKeys(count, optionSize);
    if (!keys) return 0;
    for (int i = 0; i < count; ++i) {
        keys[i].time = sequence->keys[i].time;
        if (sequence->keys[i].options && optionSize > 0)
            std::memcpy(keys[i].options, sequence->keys[i].options,
                        static_cast<std::size_t>(optionSize));
    }
    copy->keys = keys;
    copy->keyCount = count;
    return 1;
}

void vft32FreeKeySeq(VftKeySequence* sequence) {
    if (!sequence) return;
    // The key pointer is the start of the block, so freeing it releases the option data too.
    if (VftGlobal block = globalHandle(sequence->keys)) {
        globalUnlock(block);
        globalFree(block);
    }
    sequence->keys = nullptr;
    sequence->keyCount = 0;
}

// The film: a pattern picture for every position, run through the filter
// from the begin of a run to its end.
int MakeFilm(VftKeySequence* sequence, VftKeyProc keyProc, VftFilterProc filterProc, int frames) {
    if (!sequence || !keyProc || !filterProc) return 0;
    // A negative count means the whole sequence: lastTime 99 gives 100 pictures, for positions 0
    // to 99.
    const int count = frames < 0 ? sequence->lastTime + 1 : frames;
    if (count <= 0 || count > kMaxFilmFrames) return 0;
    void* options = nullptr;
    if (!keyProc(kVftAllocate, 0, &options, nullptr, nullptr) || !options) return 0;
    // The filter's begin call below already sees the first key's options; without keys it sees
    // them as allocated.
    if (sequence->keyCount > 0 && sequence->keys) {
        void* target = options;
        keyProc(kVftCopy, 0, &target, &sequence->keys[0], nullptr);
    }

    const int stride = gdi::dibLineSize(24, kFilmWidth);
    std::vector<std::uint8_t> source(static_cast<std::size_t>(stride) * kFilmHeight);
    std::vector<std::uint8_t> destination(source.size());
    VftFrameContext frame{source.data(),
                          destination.data(),
                          nullptr,
                          nullptr,
                          options,
                          kFilmWidth,
                          3 * kFilmWidth,
                          3,
                          kFilmHeight,
                          0,
                          0,
                          1,
                          nullptr};
    std::vector<gdi::Bitmap> pictures;
    bool made = filterProc(0, &frame) == 1;
    for (int position = 0; made && position < count; ++position) {
        // The source is redrawn for every position, so changes a filter makes to it don't carry
        // over. Rows are stored bottom up: y = 0 goes to stored row 35.
        for (int y = 0; y < kFilmHeight; ++y)
            for (int x = 0; x < kFilmWidth; ++x)
                clip::syntheticPixel(x, y, position,
                                     source.data() + (kFilmHeight - 1 - y) * stride + 3 * x);
        optionsAt(*sequence, keyProc, position, options);
        frame.action = 2;
        made = filterProc(position, &frame) == 1;
        gdi::Bitmap picture(kFilmWidth, kFilmHeight, gdi::PixelFormat::Bgr24);
        for (int y = 0; y < kFilmHeight; ++y)
            std::memcpy(picture.row(y), destination.data() + (kFilmHeight - 1 - y) * stride,
                        3 * kFilmWidth);
        pictures.push_back(std::move(picture));
    }
    // The end call also follows a failed run, as long as the filter left instance data to give
    // back.
    if (frame.instanceData) {
        frame.action = 3;
        filterProc(0, &frame);
    }
    // Released only after the end call, because the frame still points to these options.
    keyProc(kVftRelease, 0, &options, nullptr, nullptr);
    // On failure the previous film stays in place.
    if (!made) return 0;
    setFilm(std::move(pictures));
    return 1;
}

}  // extern "C"
