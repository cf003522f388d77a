#include "platform/gdi/font_alias.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform::gdi {

namespace {

struct Alias {
    std::string_view faceName;
    std::string_view family;
};

constexpr std::string_view kHei = "WenQuanYi Zen Hei";
constexpr std::string_view kMing = "AR PL UMing CN";
constexpr std::string_view kKai = "AR PL UKai CN";

// Faces of a Chinese desktop and the installed fonts closest to them.
constexpr std::array kAliases{
    Alias{"黑体", kHei},      Alias{"SimHei", kHei},
    Alias{"微软雅黑", kHei},  Alias{"Microsoft YaHei", kHei},
    Alias{"宋体", kMing},     Alias{"SimSun", kMing},
    Alias{"新宋体", kMing},   Alias{"NSimSun", kMing},
    Alias{"仿宋", kMing},     Alias{"仿宋_GB2312", kMing},
    Alias{"FangSong", kMing}, Alias{"FangSong_GB2312", kMing},
    Alias{"楷体", kKai},      Alias{"楷体_GB2312", kKai},
    Alias{"KaiTi", kKai},     Alias{"KaiTi_GB2312", kKai},
};

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::string resolveFontFamily(std::string_view faceNameUtf8) {
    // A leading '@' asks for vertical writing; the face is the same.
    if (!faceNameUtf8.empty() && faceNameUtf8.front() == '@') faceNameUtf8.remove_prefix(1);
    for (const Alias& alias : kAliases)
        if (equalsIgnoringAsciiCase(alias.faceName, faceNameUtf8)) return std::string(alias.family);
    return std::string(faceNameUtf8);
}

}  // namespace platform::gdi
