/*
 * Converts between the fixed GBK fields of the plug-in records and strings or paths. Reads are
 * bounded by the field size, and writes leave room for a final zero.
 */
#include "common/plugin_records.h"

#include <algorithm>
#include <cstring>

#include "platform/text/gbk.h"

namespace common {

using platform::text::fixedField;

std::string pluginTitle(const PicPluginInfo& info) {
    return fixedField(info.title, sizeof info.title);
}

std::string pluginAuthor(const PicPluginInfo& info) {
    return fixedField(info.author, sizeof info.author);
}

std::string captionText(const PicCaptionResult& result) {
    return fixedField(result.caption, sizeof result.caption);
}

std::string picturePathText(const PicCaptionResult& result) {
    return fixedField(result.picturePath, sizeof result.picturePath);
}

void setCaptionText(PicCaptionResult& result, std::string_view gbk, std::size_t maxBytes) {
    // The smaller limit wins: a maxBytes of 300 becomes 255.
    platform::text::setFixedField(result.caption, sizeof result.caption, gbk,
                                  std::min(maxBytes, kMaxCaptionBytes));
}

bool setPicturePath(PicCaptionResult& result, const std::filesystem::path& path) {
    // Clearing first leaves the field empty on both refusals and zero-terminates the copy below.
    std::memset(result.picturePath, 0, sizeof result.picturePath);
    const std::string native = path.string();
    const std::string gbk = platform::text::utf8ToGbk(native);
    // 255 bytes fit; 256 would leave no terminating zero.
    if (gbk.size() >= sizeof result.picturePath) return false;
    // Converting back reveals characters that GBK could not hold, since the result then differs
    // from the original path.
    if (platform::text::gbkToUtf8(gbk) != native) return false;
    std::memcpy(result.picturePath, gbk.data(), gbk.size());
    return true;
}

std::filesystem::path picturePathOf(const PicCaptionResult& result) {
    return std::filesystem::path(platform::text::gbkToUtf8(picturePathText(result)));
}

}  // namespace common
