#include "platform/gdi/font_alias.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform::gdi {

namespace {

// The installed stand-ins (Debian fonts-wqy-zenhei, fonts-wqy-microhei,
// fonts-arphic-uming, fonts-arphic-ukai, fonts-liberation2): a Chinese face
// always stands in for a Chinese name, the nearest in style that covers
// the whole of GBK.
constexpr std::string_view kHei = "WenQuanYi Zen Hei";
constexpr std::string_view kMicroHei = "WenQuanYi Micro Hei";
constexpr std::string_view kMing = "AR PL UMing CN";
constexpr std::string_view kKai = "AR PL UKai CN";
constexpr std::string_view kMingTw = "AR PL UMing TW";
constexpr std::string_view kKaiTw = "AR PL UKai TW";
constexpr std::string_view kSans = "Liberation Sans";
constexpr std::string_view kSerif = "Liberation Serif";

// The cells of the named faces: ascent and descent as their OS/2 tables
// give them (winAscent and winDescent over the units per em), the average
// width as the text functions of their desktop report it (half an em for
// the Chinese faces, whose Latin letters are half-width).  The GB2312 faces
// of a Chinese desktop (宋体, 黑体, 楷体, 仿宋, 隶书, 幼圆, the 华文 faces)
// share a cell of one em: 220 + 36 of 256 units.
constexpr FaceMetrics kGbCell{220.0 / 256, 36.0 / 256, 128.0 / 256};
constexpr FaceMetrics kYaHei{2167.0 / 2048, 536.0 / 2048, 1024.0 / 2048};
constexpr FaceMetrics kBig5Cell{0.8, 0.2, 0.5};  // 新细明体, 細明體, 標楷體
constexpr FaceMetrics kArial{1854.0 / 2048, 434.0 / 2048, 904.0 / 2048};
constexpr FaceMetrics kTimes{1825.0 / 2048, 443.0 / 2048, 821.0 / 2048};

constexpr FontAlias face(std::string_view name, std::string_view family, FaceMetrics m) {
    return {name, family, m, true};
}
constexpr FontAlias also(std::string_view name, std::string_view family, FaceMetrics m) {
    return {name, family, m, false};
}

constexpr std::array kAliases{
    // The faces the chooser lists, most used first.
    face("宋体", kMing, kGbCell),
    face("新宋体", kMing, kGbCell),
    face("黑体", kHei, kGbCell),
    face("楷体_GB2312", kKai, kGbCell),
    face("楷体", kKai, kGbCell),
    face("仿宋_GB2312", kMing, kGbCell),
    face("仿宋", kMing, kGbCell),
    face("隶书", kKai, kGbCell),
    face("幼圆", kMicroHei, kGbCell),
    face("微软雅黑", kMicroHei, kYaHei),
    face("华文宋体", kMing, kGbCell),
    face("华文中宋", kMing, kGbCell),
    face("华文仿宋", kMing, kGbCell),
    face("华文楷体", kKai, kGbCell),
    face("华文黑体", kHei, kGbCell),
    face("华文细黑", kMicroHei, kGbCell),
    face("华文隶书", kKai, kGbCell),
    face("华文行楷", kKai, kGbCell),
    face("华文新魏", kKai, kGbCell),
    face("华文琥珀", kHei, kGbCell),
    face("华文彩云", kHei, kGbCell),
    face("新细明体", kMingTw, kBig5Cell),
    face("细明体", kMingTw, kBig5Cell),
    face("標楷體", kKaiTw, kBig5Cell),
    face("Arial", kSans, kArial),
    face("Times New Roman", kSerif, kTimes),
    // Their English names and other spellings.
    also("SimSun", kMing, kGbCell),
    also("NSimSun", kMing, kGbCell),
    also("SimHei", kHei, kGbCell),
    also("KaiTi_GB2312", kKai, kGbCell),
    also("KaiTi", kKai, kGbCell),
    also("FangSong_GB2312", kMing, kGbCell),
    also("FangSong", kMing, kGbCell),
    also("LiSu", kKai, kGbCell),
    also("YouYuan", kMicroHei, kGbCell),
    also("Microsoft YaHei", kMicroHei, kYaHei),
    also("STSong", kMing, kGbCell),
    also("STZhongsong", kMing, kGbCell),
    also("STFangsong", kMing, kGbCell),
    also("STKaiti", kKai, kGbCell),
    also("STHeiti", kHei, kGbCell),
    also("STXihei", kMicroHei, kGbCell),
    also("STLiti", kKai, kGbCell),
    also("STXingkai", kKai, kGbCell),
    also("STXinwei", kKai, kGbCell),
    also("STHupo", kHei, kGbCell),
    also("STCaiyun", kHei, kGbCell),
    also("PMingLiU", kMingTw, kBig5Cell),
    also("MingLiU", kMingTw, kBig5Cell),
    also("新細明體", kMingTw, kBig5Cell),
    also("細明體", kMingTw, kBig5Cell),
    also("DFKai-SB", kKaiTw, kBig5Cell),
    also("标楷体", kKaiTw, kBig5Cell),
};

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::span<const FontAlias> fontAliases() { return kAliases; }

const FontAlias* findFontAlias(std::string_view faceNameUtf8) {
    // A leading '@' asks for vertical writing; the face is the same.
    if (!faceNameUtf8.empty() && faceNameUtf8.front() == '@') faceNameUtf8.remove_prefix(1);
    for (const FontAlias& alias : kAliases)
        if (equalsIgnoringAsciiCase(alias.faceName, faceNameUtf8)) return &alias;
    return nullptr;
}

std::string resolveFontFamily(std::string_view faceNameUtf8) {
    if (const FontAlias* alias = findFontAlias(faceNameUtf8)) return std::string(alias->family);
    if (!faceNameUtf8.empty() && faceNameUtf8.front() == '@') faceNameUtf8.remove_prefix(1);
    return std::string(faceNameUtf8);
}

}  // namespace platform::gdi
