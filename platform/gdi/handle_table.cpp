/*
 * Maps integer handles to shared bitmaps under one mutex, which covers the map and counter but not
 * the pixels.
 */
#include "platform/gdi/handle_table.h"

#include <unordered_map>

namespace platform::gdi::handles {
namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<HBITMAP, std::shared_ptr<SharedBitmap>> entries;
    HBITMAP next = 1;
};

Table& table() {
    static Table instance;
    return instance;
}

}  // namespace

HBITMAP add(std::shared_ptr<SharedBitmap> bitmap) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    // Skip 0 and handles still in use when the counter wraps.
    while (t.next == 0 || t.entries.count(t.next)) ++t.next;
    // Removed handles are not reused until the counter wraps: after 1 is added and removed, the
    // next add returns 2.
    HBITMAP handle = t.next++;
    t.entries.emplace(handle, std::move(bitmap));
    return handle;
}

std::shared_ptr<SharedBitmap> find(HBITMAP handle) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.entries.find(handle);
    // The shared_ptr is copied before the guard unlocks, so a concurrent remove() cannot free the
    // caller's bitmap.
    return it == t.entries.end() ? nullptr : it->second;
}

void remove(HBITMAP handle) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    // An unknown handle is a no-op; a last reference destroys the bitmap under the table lock.
    t.entries.erase(handle);
}

}  // namespace platform::gdi::handles
