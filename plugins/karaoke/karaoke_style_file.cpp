/*
 * Converts a karaoke style between its in-memory form and the bytes of its file, and moves those
 * bytes to and from disk. Saving runs encodeStyle and then an atomic write; loading fills a
 * bounded buffer and leaves judging its length to decodeStyle. The six settings travel in the
 * wipe-frame words of the last six caption slots, and both directions reach them through the same
 * two helpers, so they agree on the places.
 */
#include "plugins/karaoke/karaoke_style_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/files/exclusive_file.h"

namespace karaoke {

namespace {

void put(std::vector<std::uint8_t>& bytes, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

// Slots are numbered from 1 but stored from 0: index 0 means slot 145, which is chars[144].
KaraokeCharSlot& settingsSlot(KaraokeCaptionBlock& caption, int index) {
    return caption.chars[kFirstSettingsSlot - 1 + index];
}

// The order of this list is part of the file format: entry i belongs to slot 145 + i, so
// reordering it would swap settings in existing files.
std::int32_t* settingsWords(KaraokeStyleSettings& s, int index) {
    std::int32_t* const words[] = {&s.stopFrame, &s.tStopFrame,    &s.fadeIn,
                                   &s.fadeOut,   &s.gradientStyle, &s.sungGradientStyle};
    return words[index];
}

constexpr int kSettings = kCaptionSlots - kStyleCharacters;
static_assert(kSettings == 6);

}  // namespace

// The records are packed, so their fields are read by value (std::int32_t{...}):
// a reference to one may be unaligned.

std::vector<std::uint8_t> encodeStyle(const KaraokeStyle& style) {
    KaraokeStyleFonts fonts = style.fonts;
    std::fill(std::begin(fonts.zero1), std::end(fonts.zero1), 0);
    std::fill(std::begin(fonts.zero2), std::end(fonts.zero2), 0);
    fonts.faceName[kStyleFaceField - 1] = '\0';

    KaraokeCaptionBlock caption = style.caption;
    // A caption of 147 characters is stored with count 144, because the loop below overwrites the
    // wipe frames of slots 145..150.
    caption.count = std::clamp(std::int32_t{caption.count}, 0, kStyleCharacters);
    KaraokeStyleSettings settings = style.settings;
    for (int i = 0; i < kSettings; ++i)
        settingsSlot(caption, i).wipeFrames = *settingsWords(settings, i);

    std::vector<std::uint8_t> bytes;
    bytes.reserve(kStyleCarriedBytes);
    put(bytes, &fonts, sizeof fonts);
    put(bytes, &caption, sizeof caption);
    if (style.hasFlag) {
        bytes.push_back(style.carriedFlag);
        if (style.hasCarriedLine) {
            KaraokeCarriedTable carried = style.carried;
            carried.count = std::clamp(std::int32_t{carried.count}, 0, kCarriedSlots);
            put(bytes, &carried, sizeof carried);
        }
    }
    return bytes;
}

StyleFileError decodeStyle(std::span<const std::uint8_t> bytes, KaraokeStyle& style) {
    if (bytes.size() < kStylePlainBytes) return StyleFileError::TooShort;
    KaraokeStyle read;
    std::memcpy(&read.fonts, bytes.data() + kStyleFontsOffset, sizeof read.fonts);
    std::memcpy(&read.caption, bytes.data() + kStyleCaptionOffset, sizeof read.caption);
    read.caption.count = std::clamp(std::int32_t{read.caption.count}, 0, kCaptionSlots);
    for (int i = 0; i < kSettings; ++i) {
        *settingsWords(read.settings, i) = settingsSlot(read.caption, i).wipeFrames;
        // Cleared so that a stop frame, or the -1 of an absent fade, is not left behind as a
        // character's wipe frames.
        settingsSlot(read.caption, i).wipeFrames = 0;
    }
    if (bytes.size() > kStyleFlagOffset) {
        read.hasFlag = true;
        read.carriedFlag = bytes[kStyleFlagOffset];
    }
    // Only the exact length counts: a file of 1,958 bytes keeps its flag but brings no carried
    // line.
    if (bytes.size() == kStyleCarriedBytes) {
        read.hasCarriedLine = true;
        std::memcpy(&read.carried, bytes.data() + kStyleCarriedOffset, sizeof read.carried);
        read.carried.count = std::clamp(std::int32_t{read.carried.count}, 0, kCarriedSlots);
    }
    style = read;
    return StyleFileError::None;
}

StyleFileError readStyleFile(const std::filesystem::path& path, KaraokeStyle& style) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return StyleFileError::Unopenable;
    // One byte past the longest form tells a longer file from a carried line.
    std::vector<std::uint8_t> bytes(kStyleCarriedBytes + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets eofbit and failbit, which is the normal case; gcount
    // then gives the real length.
    if (in.bad()) return StyleFileError::Unopenable;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return decodeStyle(bytes, style);
}

platform::Status writeStyleFile(const std::filesystem::path& path, const KaraokeStyle& style) {
    const std::vector<std::uint8_t> bytes = encodeStyle(style);
    return platform::files::writeFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace karaoke
