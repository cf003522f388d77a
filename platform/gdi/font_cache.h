#pragma once

// Internal to the gdi module: FreeType faces sized for logical fonts, with
// their glyph outlines cached.  Everything here runs under fontLock().

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/logical_font.h"
#include "platform/gdi/text_path.h"

namespace platform::gdi::detail {

// One glyph at the instance's size, unrotated: points relative to the pen
// position on the baseline, y downwards, in pixels.
struct Glyph {
    int advancePx = 0;
    bool missing = false;  // no face has the character: this is the primary's default glyph
    std::vector<PathPoint> points;
    std::vector<std::uint8_t> types;
};

struct FontMetrics {
    int ascentPx = 0;
    int descentPx = 0;
    float underlineTopPx = 0;  // below the baseline, y downwards
    float underlineThicknessPx = 1;
    float strikeOutTopPx = 0;
    float strikeOutThicknessPx = 1;
    // Outer contours run clockwise in y-up font units (TrueType's way).
    bool clockwiseOuter = true;
};

// The faces of one logical font (escapement aside) at one size.
class FontInstance {
public:
    virtual ~FontInstance() = default;
    virtual const FontMetrics& metrics() const = 0;
    virtual const Glyph& glyph(char32_t character) = 0;
    virtual std::string primaryFile() const = 0;
    // Forgets the loaded glyphs; the faces stay open.
    virtual void dropGlyphs() = 0;
};

std::mutex& fontLock();

// The instance for a font; call with fontLock() held.  Lives until the cache
// drops it, which happens only inside a later call.
FontInstance& fontInstance(const LogicalFont& font);

// Forgets the glyphs of every cached instance; call with fontLock() held.
void dropCachedGlyphs();

// GBK text to code points (invalid bytes become U+FFFD).
std::u32string decodeGbk(std::string_view gbk);

}  // namespace platform::gdi::detail
