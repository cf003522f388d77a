// Feeds arbitrary bytes to the listing file reader (rich text or plain
// lines), and checks that whatever lines it reads are written as rich text
// that reads back as the same lines.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/document/listing_rtf.h"
#include "editor/document/title_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace document;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = readListingFile(bytes);
    if (readListingRtf(writeListingRtf(lines)) != lines) std::abort();

    // The block searches run over whatever the file held.
    TitleListing listing(lines);
    for (std::int64_t n = 0; n < 4; ++n)
        if (auto block = listing.SearchSub(n)) {
            if (block->first > block->last) std::abort();
            listing.SearchStartFrame(block->first);
        }
    listing.ChangSubNumber(3);
    return 0;
}
