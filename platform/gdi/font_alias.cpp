#include "platform/gdi/font_alias.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform::gdi {

namespace {

constexpr std::string_view kHei = "WenQuanYi Zen Hei";
constexpr std::string_view kMing = "AR PL UMing CN";
constexpr std::string_view kKai = "AR PL UKai CN";

// Faces of a Chinese desktop and the installed fonts closest to them.
constexpr std::array kAliases{
    FontAlias{"黑体", kHei},      FontAlias{"SimHei", kHei},
    FontAlias{"微软雅黑", kHei},  FontAlias{"Microsoft YaHei", kHei},
    FontAlias{"宋体", kMing},     FontAlias{"SimSun", kMing},
    FontAlias{"新宋体", kMing},   FontAlias{"NSimSun", kMing},
    FontAlias{"仿宋", kMing},     FontAlias{"仿宋_GB2312", kMing},
    FontAlias{"FangSong", kMing}, FontAlias{"FangSong_GB2312", kMing},
    FontAlias{"楷体", kKai},      FontAlias{"楷体_GB2312", kKai},
    FontAlias{"KaiTi", kKai},     FontAlias{"KaiTi_GB2312", kKai},
};

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::span<const FontAlias> fontAliases() { return kAliases; }

std::string resolveFontFamily(std::string_view faceNameUtf8) {
    // A leading '@' asks for vertical writing; the face is the same.
    if (!faceNameUtf8.empty() && faceNameUtf8.front() == '@') faceNameUtf8.remove_prefix(1);
    for (const FontAlias& alias : kAliases)
        if (equalsIgnoringAsciiCase(alias.faceName, faceNameUtf8)) return std::string(alias.family);
    return std::string(faceNameUtf8);
}

}  // namespace platform::gdi
