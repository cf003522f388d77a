#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/gdi/logical_font.h"

namespace platform::gdi {

struct PathPoint {
    float x = 0;
    float y = 0;
};

// Point types of a path.  A figure starts with a move; a Bézier segment is
// three points of type kPathBezierTo; kPathClose is or-ed into the type of a
// figure's last point (its closing line back to the start is implied).
enum PathPointType : std::uint8_t {
    kPathClose = 0x01,
    kPathLineTo = 0x02,
    kPathBezierTo = 0x04,
    kPathMoveTo = 0x06,
};

struct Path {
    std::vector<PathPoint> points;
    std::vector<std::uint8_t> types;

    std::size_t size() const { return points.size(); }
    bool empty() const { return points.empty(); }
    void clear() {
        points.clear();
        types.clear();
    }
    void add(PathPoint point, std::uint8_t type) {
        points.push_back(point);
        types.push_back(type);
    }
};

// No face can be opened for a font: no font is installed, a font file
// cannot be read or refuses the size.  The text functions below throw it.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TextSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const TextSize&, const TextSize&) = default;
};

// Text functions for GBK text in a logical font.  Characters are laid one
// after the other by their hinted advances (no kerning, no shaping); a
// character the chosen face lacks is taken from the next installed face that
// has it.  Safe to call from any thread.

// Width = the sum of the hinted advances, height = ascent + descent; the
// unrotated size whatever the escapement.
TextSize textExtent(const LogicalFont& font, std::string_view gbk);

// The outlines of the text drawn with the top-left corner of its (rotated)
// cell at `origin`, y downwards, including underline and strike-out bars.
Path textPath(const LogicalFont& font, std::string_view gbk, PathPoint origin = {});

// How many characters of the text no installed face can draw.
int missingGlyphCount(const LogicalFont& font, std::string_view gbk);

// The file of the face a font resolves to (for diagnostics and tests).
std::string fontFilePath(const LogicalFont& font);

// Forgets every glyph outline loaded so far (the faces stay open), so that
// the next texts load theirs anew: a cold start, for benchmarks.
void dropCachedGlyphs();

}  // namespace platform::gdi
