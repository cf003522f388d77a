/*
 * Cuts GBK text into characters and fills a table's slots in turn, leaving the slots after them as
 * they were.
 */
#include "plugins/karaoke/karaoke_slots.h"

#include <algorithm>

#include "platform/text/gbk.h"

namespace karaoke {

int splitIntoSlots(std::string_view gbk, std::span<KaraokeCharSlot> table, int firstSlot,
                   std::uint8_t row) {
    const int last = static_cast<int>(table.size());
    if (gbk.empty() || last == 0) return 0;
    int n = std::clamp(firstSlot, 1, last);
    for (const platform::text::GbkChar c : platform::text::splitGbkChars(gbk)) {
        KaraokeCharSlot& slot = table[static_cast<std::size_t>(n - 1)];
        slot.wipeFrames = 0;
        slot.size = static_cast<std::uint8_t>(c.length);
        slot.row = row;
        slot.bytes[0] = static_cast<std::uint8_t>(gbk[c.offset]);
        slot.bytes[1] = c.length == 2 ? static_cast<std::uint8_t>(gbk[c.offset + 1]) : 0;
        // With three slots and five characters from slot 1, n stays at 3, slot 3 ends with the
        // fifth and the answer is 2.
        if (n < last) ++n;
    }
    return n - 1;
}

}  // namespace karaoke
