#pragma once

#include <span>
#include <string>
#include <string_view>

namespace platform::gdi {

// The family that stands in for a face name on this system: the Chinese
// system faces (黑体, 宋体, 楷体_GB2312, their English names, ...) map to the
// installed Chinese fonts; any other name is passed on as it is, for
// fontconfig to match.  `faceNameUtf8` is UTF-8; the answer is too.
std::string resolveFontFamily(std::string_view faceNameUtf8);

// A face name of a Chinese desktop and the installed family standing in for it.
struct FontAlias {
    std::string_view faceName;
    std::string_view family;
};

// Every alias resolveFontFamily knows, for toolkits that keep their own
// substitution table.
std::span<const FontAlias> fontAliases();

}  // namespace platform::gdi
