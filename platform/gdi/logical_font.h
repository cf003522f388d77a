#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/color.h"

namespace platform::gdi {

inline constexpr int kWeightNormal = 400;
inline constexpr int kWeightBold = 700;
inline constexpr std::uint8_t kDefaultCharset = 1;
inline constexpr std::uint8_t kGb2312Charset = 134;

// A font as the text functions take it.  Sizes are in device pixels.
struct LogicalFont {
    // < 0: the character (em) height; > 0: the cell height (ascent + descent);
    // 0: the default height.
    int height = 0;
    // The average character width; 0 keeps the face's own aspect.
    int width = 0;
    // Angle of the baseline in tenths of a degree, counter-clockwise.
    int escapement = 0;
    int weight = kWeightNormal;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint8_t charset = kDefaultCharset;
    // The face name in GBK ("黑体", "Arial"); Chinese names resolve through
    // the alias table of font_alias.h.
    std::string faceName;

    friend bool operator==(const LogicalFont&, const LogicalFont&) = default;
};

// The logical height of a point size at the fixed 96 dpi (a negative
// character height), and back.  Both round half away from zero.
int heightFromPoints(int points);
int pointsFromHeight(int height);

// A font with its colour, as a canvas holds it.
struct Font {
    LogicalFont logical;
    Color color = 0;

    int sizePoints() const { return pointsFromHeight(logical.height); }
    void setSizePoints(int points) { logical.height = heightFromPoints(points); }

    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace platform::gdi
