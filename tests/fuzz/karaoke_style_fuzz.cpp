// Feeds arbitrary bytes to the .KCT reader and checks what it accepts: a
// file shorter than the two blocks is refused and changes nothing; counts
// come back in range; the flag and the carried line are read only at their
// lengths; and what it read writes back in the form it came in and reads
// back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plugins/karaoke/karaoke_style_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace karaoke;
    KaraokeStyle style;
    style.caption.count = -7;
    const StyleFileError error = decodeStyle({data, size}, style);
    if (size < kStylePlainBytes) {
        if (error != StyleFileError::TooShort || style.caption.count != -7) std::abort();
        return 0;
    }
    if (error != StyleFileError::None) std::abort();
    if (style.caption.count < 0 || style.caption.count > kCaptionSlots) std::abort();
    if (style.carried.count < 0 || style.carried.count > kCarriedSlots) std::abort();
    if (style.hasFlag != (size > kStylePlainBytes)) std::abort();
    if (style.hasCarriedLine != (size == kStyleCarriedBytes)) std::abort();
    if (style.hasFlag && style.carriedFlag != data[kStyleFlagOffset]) std::abort();

    const std::vector<std::uint8_t> written = encodeStyle(style);
    const std::size_t expected = style.hasCarriedLine ? kStyleCarriedBytes
                                 : style.hasFlag      ? kStyleFlagBytes
                                                      : kStylePlainBytes;
    if (written.size() != expected) std::abort();
    // The caption block and the carried line come back byte for byte when
    // their counts are within what a file keeps.
    const auto storedCount = [&](std::size_t offset) {
        std::int32_t count;
        std::memcpy(&count, data + offset, sizeof count);
        return count;
    };
    const std::int32_t characters = storedCount(kStyleCaptionOffset);
    if (characters >= 0 && characters <= kStyleCharacters &&
        std::memcmp(written.data() + kStyleCaptionOffset, data + kStyleCaptionOffset,
                    sizeof(KaraokeCaptionBlock)) != 0)
        std::abort();
    if (style.hasCarriedLine) {
        const std::int32_t carried = storedCount(kStyleCarriedOffset);
        if (carried >= 0 && carried <= kCarriedSlots &&
            std::memcmp(written.data() + kStyleCarriedOffset, data + kStyleCarriedOffset,
                        sizeof(KaraokeCarriedTable)) != 0)
            std::abort();
    }
    KaraokeStyle again;
    if (decodeStyle(written, again) != StyleFileError::None) std::abort();
    if (encodeStyle(again) != written) std::abort();
    return 0;
}
