#pragma once

#include <cstddef>

#include "platform/ulead/vft32.h"

// Movable global memory, shared by the host library and its filters: a
// block is allocated as a handle and reached through a lock.  Blocks never
// actually move here, but the handle and the locked address differ, as the
// filters expect.
namespace platform::ulead {

enum GlobalFlags : unsigned {
    kGlobalMoveable = 0x0002,
    kGlobalZeroInit = 0x0040,
};

// nullptr when out of memory.
VftGlobal globalAlloc(unsigned flags, std::size_t bytes);
void* globalLock(VftGlobal block);
bool globalUnlock(VftGlobal block);
// nullptr when freed; the block itself when it was not a block.
VftGlobal globalFree(VftGlobal block);
// The block whose locked address is `address`; nullptr for anything else.
VftGlobal globalHandle(const void* address);
std::size_t globalSize(VftGlobal block);

// For tests: the blocks allocated and not yet freed, and a way to make the
// next `count` allocations fail as if memory had run out.
std::size_t liveGlobalBlocks();
void failGlobalAllocations(int count);

}  // namespace platform::ulead
