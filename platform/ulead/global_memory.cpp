/*
 * Hands out heap blocks as handles and converts between a handle and its data address by a fixed
 * offset. Operations on a handle look it up in the set of live blocks, under one mutex, before
 * they touch its header. Locks are only counted: globalFree releases a block even while its count
 * is above zero.
 */
#include "platform/ulead/global_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

// A block's header sits before its data; the live blocks are kept in a set,
// so a handle or an address that is not a block is recognised without ever
// being read.
struct VftGlobalBlock {
    std::size_t bytes;
    int locks;
    alignas(std::max_align_t) unsigned char data[1];
};

namespace platform::ulead {
namespace {

std::mutex lock;
std::unordered_set<const VftGlobalBlock*> live;  // under lock
int failuresLeft = 0;                            // under lock

bool isLive(const VftGlobalBlock* block) { return block && live.count(block) != 0; }

}  // namespace

VftGlobal globalAlloc(unsigned flags, std::size_t bytes) {
    std::lock_guard guard(lock);
    if (failuresLeft > 0) {
        --failuresLeft;
        return nullptr;
    }
    if (bytes > (std::size_t(1) << 31)) return nullptr;
    // A request for 0 bytes still gets one byte of data, so it yields a usable handle, while
    // globalSize reports 0.
    void* memory = std::malloc(offsetof(VftGlobalBlock, data) + (bytes ? bytes : 1));
    if (!memory) return nullptr;
    auto* block = static_cast<VftGlobalBlock*>(memory);
    block->bytes = bytes;
    block->locks = 0;
    if (flags & kGlobalZeroInit) std::memset(block->data, 0, bytes);
    live.insert(block);
    return block;
}

void* globalLock(VftGlobal block) {
    std::lock_guard guard(lock);
    if (!isLive(block)) return nullptr;
    ++block->locks;
    return block->data;
}

bool globalUnlock(VftGlobal block) {
    std::lock_guard guard(lock);
    if (!isLive(block) || block->locks == 0) return false;
    // True while locks remain. The last unlock therefore returns false, just as a call on an
    // unlocked or unknown block does.
    return --block->locks > 0;
}

VftGlobal globalFree(VftGlobal block) {
    std::lock_guard guard(lock);
    if (!isLive(block)) return block;
    live.erase(block);
    std::free(block);
    return nullptr;
}

VftGlobal globalHandle(const void* address) {
    if (!address) return nullptr;
    // Only the exact start of a block's data leads back to a live header; an address further
    // inside the block gives nullptr.
    const auto candidate =
        reinterpret_cast<std::uintptr_t>(address) - offsetof(VftGlobalBlock, data);
    auto* block = reinterpret_cast<VftGlobalBlock*>(candidate);
    std::lock_guard guard(lock);
    return isLive(block) ? block : nullptr;
}

std::size_t globalSize(VftGlobal block) {
    std::lock_guard guard(lock);
    return isLive(block) ? block->bytes : 0;
}

std::size_t liveGlobalBlocks() {
    std::lock_guard guard(lock);
    return live.size();
}

void failGlobalAllocations(int count) {
    std::lock_guard guard(lock);
    // Replaces whatever count was left, so 0 ends the simulated shortage.
    failuresLeft = count;
}

}  // namespace platform::ulead
