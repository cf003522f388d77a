/*
 * Checks what a plug-in left in temp/ and saves it in the title document. A single result passes
 * the range, path and overlap checks in that order, so CheckErrorCaption sees only ranges that
 * passed. ContinueKarOK applies the same range and overlap checks to each finished batch item,
 * after renaming its stream to the single stream file, so that items reach SaveCaptionFile one at
 * a time under one path.
 */
#include "editor/plugins/result_import.h"

#include <limits>
#include <string>
#include <system_error>

#include "common/handover_files.h"
#include "platform/ui/dialogs.h"

namespace plugins {

namespace fs = std::filesystem;
namespace handover = common::handover;

namespace {

constexpr const char* kOverlap = "该字幕遮盖已有的字幕！";
constexpr const char* kBadRange = "插件返回的字幕帧数无效，字幕没有加入！";
constexpr const char* kForeignPath = "插件返回的字幕图片不在temp文件夹中，字幕没有加入！";
constexpr const char* kBatchFileError = "读取批量字幕文件出错！";

void warn(const char* text) { platform::ui::dialogs().warning("", text); }

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

bool overlaps(const document::TitleDocument& document, const common::PicCaptionResult& result) {
    // A logo may share its frames with titles, and an empty document has nothing to overlap.
    return !common::isLogo(result) && document.titleCount() > 0 &&
           document.CheckErrorCaption(result.startFrame, result.totalFrames);
}

}  // namespace

void clearHandoverFolder() {
    removeQuietly(handover::streamFile());
    handover::removeBatchFiles();
}

std::optional<fs::path> handedOverStream(const common::PicCaptionResult& result) {
    std::error_code error;
    // Both paths are made canonical so that their folders compare like for like: temp/../other/a
    // resolves to a parent other than temp/ and is refused. A file that does not exist fails here
    // too.
    const fs::path folder = fs::canonical(handover::tempFolder(), error);
    if (error) return std::nullopt;
    const fs::path named = common::picturePathOf(result);
    if (named.empty()) return std::nullopt;
    const fs::path stream = fs::canonical(named, error);
    if (error || stream.parent_path() != folder || !fs::is_regular_file(stream, error))
        return std::nullopt;
    return stream;
}

bool checkFrameRange(const common::PicCaptionResult& result) {
    // Added in 64 bits: start 2147483647 plus total 1 gives 2147483648, which is refused, where a
    // 32-bit sum would overflow.
    const std::int64_t last = std::int64_t{result.startFrame} + result.totalFrames;
    if (result.startFrame < 0 || result.totalFrames < 0 ||
        last > std::numeric_limits<std::int32_t>::max()) {
        warn(kBadRange);
        return false;
    }
    return true;
}

bool storeSingleResult(document::TitleDocument& document, const common::PicPluginInfo& info,
                       common::PicCaptionResult result) {
    if (!checkFrameRange(result)) return false;
    const std::optional<fs::path> stream = handedOverStream(result);
    // `result` is this function's own copy, so the resolved path replaces the named one without
    // touching the caller's record.
    if (!stream || !common::setPicturePath(result, *stream)) {
        warn(kForeignPath);
        return false;
    }
    if (overlaps(document, result)) {
        warn(kOverlap);
        return false;
    }
    return document.SaveCaptionFile(info, result);
}

int ContinueKarOK(document::TitleDocument& document, const common::PicPluginInfo& info) {
    int stored = 0;
    const fs::path single = handover::streamFile();
    for (int n = 1; n < std::numeric_limits<int>::max(); ++n) {
        const fs::path stream = handover::batchStreamFile(n);
        const fs::path resultFile = handover::batchResultFile(n);
        std::error_code error;
        if (!fs::exists(stream, error)) break;
        common::PicCaptionResult item{};
        // An item that is itself a batch marker is skipped too, as it describes no title.
        if (!handover::readResultFile(resultFile, item) || item.produced != 1 ||
            common::isBatchMarker(item)) {
            // Not a finished item: it is never imported.
            removeQuietly(stream);
            removeQuietly(resultFile);
            continue;
        }
        // The rename replaces a stream file still there from the item before.
        fs::rename(stream, single, error);
        if (error || !common::setPicturePath(item, single)) {
            warn(kBatchFileError);
            break;
        }
        if (!checkFrameRange(item)) break;
        if (overlaps(document, item)) {
            warn(kOverlap);
            break;
        }
        if (!document.SaveCaptionFile(info, item)) break;
        // Only a stored item's result file goes here; after a break the remaining files stay in
        // temp/ until clearHandoverFolder runs.
        removeQuietly(resultFile);
        ++stored;
    }
    return stored;
}

}  // namespace plugins
