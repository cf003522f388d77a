/*
 * Carries out the editor's document commands by checking their input, asking or warning through
 * the shared dialogs, and passing the work to one TitleDocument. New and Open first leave the
 * current document, saving it if its files are open, and then ask for a file and derive the base
 * path from it. New only names the document; its files are created when the first caption is
 * stored.
 */
#include "editor/document/document_session.h"

#include "editor/document/document_names.h"
#include "platform/ui/dialogs.h"

namespace document {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLabel = "字幕文件：";

platform::ui::Dialogs& ui() { return platform::ui::dialogs(); }

std::string fileNameOf(const fs::path& base, std::string_view extension) {
    return base.filename().string() + std::string(extension);
}

}  // namespace

void DocumentSession::switchLiveOff() {
    // Both hooks must be set, since calling an empty std::function throws.
    if (live.isOn && live.isOn() && live.switchOff) live.switchOff();
}

void DocumentSession::resetView() { document_.clearListing(); }

// The first steps of New and Open.  True when a document was left.
bool DocumentSession::leaveDocument(bool clearArmed) {
    switchLiveOff();
    // Only New passes true; Open leaves the armed start and the listing untouched here.
    if (clearArmed) {
        if (live.clearArmed) live.clearArmed();
        document_.clearListing();
    }
    label_ = kLabel;
    return saveOrDiscard("原字幕文件已存盘！", "已有字幕文件已被弃用！");
}

bool DocumentSession::saveOrDiscard(const char* savedText, const char* discardedText) {
    if (!document_.named()) return false;
    if (document_.filesOpen()) {
        document_.CheckAndSaveFile();
        document_.forget();
        ui().information("", savedText);
    } else {
        ui().warning("", discardedText);
        document_.forget();
    }
    return true;
}

void DocumentSession::newDocument() {
    leaveDocument(true);
    const auto chosen = ui().saveFile({"建立字幕文件", "字幕文件(*.FYX)|*.FYX", "*.FYX", ""});
    if (!chosen) {
        document_.forget();
        return;
    }
    const fs::path base = baseOf(*chosen);
    // Any of the three files, in any case, makes the name taken: the new
    // document would otherwise take over a part of an old one.
    if (findExisting(base, kListingExtension) || findExisting(base, kIndexExtension) ||
        findExisting(base, kPictureExtension)) {
        // By now the previous document has been left, so refusing the name leaves none named.
        ui().warning("", "该字幕文件已经存在！");
        return;
    }
    document_.setNamed(base);
    label_ = kLabel + fileNameOf(base, kListingExtension);
}

void DocumentSession::openDocument() {
    leaveDocument(false);
    const auto chosen =
        ui().openFile({"选择字幕文件", "字幕文件(*.FYX;*.Log)|*.FYX;*.Log", "*.FYX;*.Log", ""});
    if (!chosen) {
        document_.forget();
        return;
    }
    const fs::path base = baseOf(*chosen);
    if (findExisting(base, kListingExtension) && findExisting(base, kIndexExtension) &&
        findExisting(base, kPictureExtension)) {
        document_.setNamed(base);
        if (document_.OpenCaptionFile()) {
            label_ = kLabel + fileNameOf(base, kListingExtension);
        } else {
            // A failed open must not leave the name set, or storeCaption() would call CreateFile()
            // for it.
            document_.forget();
        }
        return;
    }
    if (findExisting(base, kLogoExtension)) {
        ui().warning("", "只有Logo文件！");
        label_ = kLabel + fileNameOf(base, kLogoExtension);
        document_.setBasePath(base);
        return;
    }
    ui().warning("", "该字幕文件已被破坏！");
}

void DocumentSession::closeDocument() {
    switchLiveOff();
    if (live.clearArmed) live.clearArmed();
    document_.clearListing();
    label_ = kLabel;
    saveOrDiscard("字幕文件已存盘！", "字幕文件已被弃用！");
    // Covers the unnamed case, where saveOrDiscard() returns without calling forget().
    document_.forget();
    frameValue_ = 0;
}

// Unlike closeDocument(), this shows no dialog of its own and leaves the label, the live hooks and
// the frame value alone.
void DocumentSession::shutDown() {
    if (document_.filesOpen()) document_.CheckAndSaveFile();
    document_.forget();
}

bool DocumentSession::storeCaption(const common::PicPluginInfo& info,
                                   const common::PicCaptionResult& result) {
    // A named document without open files gets them now; an unnamed one passes through to the
    // warning further down.
    if (document_.named() && !document_.filesOpen() && !document_.CreateFile()) return false;
    // Logos skip the overlap test, and so does the first title, which has nothing to overlap.
    if (!common::isLogo(result) && document_.titleCount() > 0 &&
        document_.CheckErrorCaption(result.startFrame, result.totalFrames)) {
        ui().warning("", "该字幕遮盖已有的字幕！");
        return false;
    }
    if (!document_.filesOpen()) {
        ui().warning("", "没有建立字幕文件");
        return false;
    }
    return document_.SaveCaptionFile(info, result);
}

std::optional<std::int32_t> DocumentSession::startOfRow(int row) const {
    const auto rows = document_.titles();
    if (row < 0 || row >= static_cast<int>(rows.size())) return std::nullopt;
    return rows[static_cast<std::size_t>(row)].startFrame;
}

void DocumentSession::deleteTitle(int row) {
    const auto rows = document_.titles();
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    if (!ui().question("", "您将要删除该条字幕，确定吗？")) return;
    // A failed delete that left the files open keeps the document; it is given up only when the
    // files are closed as well.
    if (document_.deleteTitle(rows[static_cast<std::size_t>(row)].number) ==
            TitleDocument::Edit::Failed &&
        !document_.filesOpen()) {
        document_.forget();
        label_ = kLabel;
    }
}

// Compares only the adjacent rows, which is enough while the rows are ordered by start frame and
// do not overlap. The bounds are inclusive: if the next title starts at 100, a new last frame of
// 99 is accepted and 100 is refused. A single title has no neighbours, so only the range of start
// limits it.
void DocumentSession::moveTitle(int row, std::int64_t start) {
    const auto rows = document_.titles();
    // The upper bound keeps the cast to int32_t at the end from changing the value.
    if (start < 0 || start > INT32_MAX || row < 0 || row >= static_cast<int>(rows.size())) return;
    const std::size_t i = static_cast<std::size_t>(row);
    const std::size_t count = rows.size();
    auto lastOf = [&rows](std::size_t k) {
        return lastFrameOf(rows[k].startFrame, rows[k].totalFrames);
    };
    const std::int64_t newLast = lastFrameOf(start, rows[i].totalFrames);
    if (count > 1) {
        if (i == 0 && newLast >= rows[1].startFrame) {
            ui().warning("", "不能更改，会遮住下一条字幕！");
            return;
        }
        if (i > 0 && i + 1 < count &&
            (newLast >= rows[i + 1].startFrame || lastOf(i - 1) >= start)) {
            ui().warning("", "不能更改，会遮住其它字幕！");
            return;
        }
        if (i + 1 == count && lastOf(i - 1) >= start) {
            ui().warning("", "不能更改，会遮住上一条字幕！");
            return;
        }
    }
    if (!ui().question("", "您将要更改该条字幕开始帧，确定吗？")) return;
    document_.moveTitle(rows[i].number, static_cast<std::int32_t>(start));
}

}  // namespace document
