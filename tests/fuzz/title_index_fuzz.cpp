// Feeds arbitrary bytes to the title index reader as a base.QVT, and checks
// what it accepts: the chain is numbered 1, 2, ... through distinct records
// that lie wholly inside the file, its head is found again by its number,
// every byte is kept, and placing a new title changes only chain records.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include "editor/document/title_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace document;
    const TitleIndex index = TitleIndex::parse({data, size});
    if (index.recordCount() != static_cast<std::int32_t>(size / kIndexRecordSize)) std::abort();
    const auto chain = index.chain();
    std::set<std::int32_t> offsets;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const IndexEntry& entry = chain[i];
        if (entry.record.number != static_cast<std::int32_t>(i) + 1) std::abort();
        if (entry.offset < 0 || std::size_t(entry.offset) + kIndexRecordSize > size ||
            !offsets.insert(entry.offset).second)
            std::abort();
        if (i + 1 < chain.size() && entry.record.next != chain[i + 1].offset) std::abort();
    }
    if (!chain.empty() && index.findNumber(1)->offset != chain.front().offset) std::abort();
    if (chain.size() > std::size_t(index.recordCount())) std::abort();
    if (index.bytes().size() != size) std::abort();

    // A new title placed into whatever chain there is: on an index with no
    // title the only place is first, and never does an existing record move.
    if (size >= 8) {
        std::int32_t start = 0, total = 0;
        std::memcpy(&start, data, 4);
        std::memcpy(&total, data + 4, 4);
        TitleIndex placed = index;
        const auto placement = placed.CheckCaption(start, total, index.endOffset());
        if (chain.empty() && (placement.number != 1 || placement.successorOffset != kNoNext))
            std::abort();
        if (placed.recordCount() != index.recordCount()) std::abort();
        placed.chain();
        // Only the records of the chain change.
        std::set<std::size_t> changed;
        for (std::size_t i = 0; i < size; ++i)
            if (placed.bytes()[i] != index.bytes()[i]) changed.insert(i);
        for (std::size_t at : changed)
            if (std::none_of(chain.begin(), chain.end(), [at](const IndexEntry& e) {
                    return at >= std::size_t(e.offset) &&
                           at < std::size_t(e.offset) + kIndexRecordSize;
                }))
                std::abort();
    }
    return 0;
}
