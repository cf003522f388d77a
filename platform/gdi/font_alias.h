#pragma once

#include <span>
#include <string>
#include <string_view>

namespace platform::gdi {

// The cell of a face as the text functions measure it, per em: the ascent
// above the baseline, the descent below it (their sum is the cell a
// positive logical height asks for) and the average character width that a
// nonzero logical width scales the face to.
struct FaceMetrics {
    double ascentEm = 0;
    double descentEm = 0;
    double averageWidthEm = 0;
};

// A face name that titles and style files use and the installed family that
// stands in for it here, with the metrics of the face it names (not of the
// stand-in), so that a size set on a Chinese desktop measures the same here.
// `canonical` marks the name the font chooser lists for the face; the others
// (English names, other spellings) resolve the same way.
struct FontAlias {
    std::string_view faceName;
    std::string_view family;
    FaceMetrics metrics;
    bool canonical = false;
};

// Every alias, the canonical names in the order the font chooser lists them.
std::span<const FontAlias> fontAliases();

// The alias of a face name (UTF-8, ASCII letters in any case, a leading '@'
// for vertical writing ignored), or nullptr.
const FontAlias* findFontAlias(std::string_view faceNameUtf8);

// The family that stands in for a face name: the alias's family, else the
// name as it is, for fontconfig to match.  UTF-8 in and out.
std::string resolveFontFamily(std::string_view faceNameUtf8);

}  // namespace platform::gdi
