#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/gdi/bitmap.h"

namespace platform::gdi {

// A 32-bit bitmap handle, as records exchanged between the editor and its
// plug-ins carry it.  0 is no bitmap.
using HBITMAP = std::uint32_t;

// A bitmap behind a handle, with the lock that guards its pixels (the
// "canvas lock"): writers on a streaming thread and readers on the UI thread
// take it around every access.
struct SharedBitmap {
    std::mutex lock;
    Bitmap bitmap;
};

// The one process-wide table of bitmap handles.  The editor and every plug-in
// library in the process see the same table because it lives in the shared
// platform library.
namespace handles {

// Registers a bitmap and returns its new handle.
HBITMAP add(std::shared_ptr<SharedBitmap> bitmap);

// The bitmap of a handle, or nullptr for 0 or an unknown handle.
std::shared_ptr<SharedBitmap> find(HBITMAP handle);

// Forgets a handle; the bitmap lives on while someone holds it.
void remove(HBITMAP handle);

}  // namespace handles
}  // namespace platform::gdi
