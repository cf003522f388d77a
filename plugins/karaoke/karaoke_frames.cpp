// The karaoke frame-parameter file in the dialog: its lines become the
// lyric list, its records the wipe frames and start frames of the chosen
// rows.

#include <algorithm>
#include <filesystem>

#include "platform/text/gbk.h"
#include "platform/ui/dialogs.h"
#include "plugins/karaoke/karaoke_state.h"

namespace karaoke {

namespace {

std::string characterOf(const timing::KaraokeFrameRecord& r) {
    std::string c(1, static_cast<char>(r.firstByte));
    if (r.byteCount == 2) c.push_back(static_cast<char>(r.secondByte));
    return c;
}

// The lyric lines of a table, item k holding line k: the characters of
// consecutive records of one line joined, an empty item for every line
// number that no record carries.
std::vector<std::string> linesOf(const timing::KaraokeFrameTable& table) {
    std::vector<std::string> lines;
    std::int32_t line = 1;
    std::string text;
    for (std::int32_t n = 1; n <= table.count; ++n) {
        const timing::KaraokeFrameRecord& r = table.slot(n);
        if (r.line != line) {
            lines.push_back(std::move(text));
            text.clear();
            ++line;
            for (; line < r.line; ++line) lines.emplace_back();
        }
        text += characterOf(r);
    }
    if (!text.empty()) lines.push_back(std::move(text));
    return lines;
}

}  // namespace

void KaraokeState::ReadFrameClick() {
    const auto path = platform::ui::dialogs().openFile(
        {"选择字幕帧参数文件", "字幕帧参数文件(*.FRA)|*.fra", "*.fra", ""});
    if (!path) return;
    auto table = std::make_unique<timing::KaraokeFrameTable>();
    if (timing::readKaraokeFrameFile(*path, *table) != timing::FrameFileError::None) {
        platform::ui::dialogs().warning("", "打开字幕帧参数文件出错");
        return;
    }
    clearCarriedLine();
    frames = std::move(table);
    singWord = linesOf(*frames);
    singWordIndex = -1;
    charList.clear();
    charListIndex = -1;
    aChar.clear();
    frameFileName = "帧参数文件 " + std::filesystem::path(*path).filename().string();
    frameFileLoaded = true;
    lastEnd = 0;
    nextStart = 0;
}

// The rows take consecutive records from the first record of the chosen
// line on: row 2 and row 3 the records of the lines after it.  Nothing is
// read past the file's count.
void KaraokeState::Calc() {
    if (!frameFileLoaded || !frames || titleOne.empty() || count() == 0) return;
    const timing::KaraokeFrameTable& t = *frames;
    const std::int32_t used = std::clamp(t.count, 0, timing::kKaraokeSlots);
    const std::int32_t line = singWordIndex + 1;
    std::int32_t i = 1;
    while (i <= used && t.slot(i).line != line) ++i;
    if (i > used) return;

    for (int k = 0; k < count(); ++k) {
        const std::int32_t n = i + k;
        slot(k + 1).wipeFrames =
            n <= used ? std::max(0, t.slot(n).endFrame - t.slot(n).startFrame) : 0;
    }
    std::int32_t next = 0;
    if (!titleTwo.empty() && !titleThree.empty()) {
        int firstRow3 = 1;
        while (firstRow3 <= count() && slot(firstRow3).row != 3) ++firstRow3;
        next = i + firstRow3 - 1;
    } else if (titleThree.empty()) {
        next = i + count();
    }
    nextStart = next >= 1 && next <= used ? t.slot(next).startFrame : 0;

    controls.beginFrame = controls.firstGo = t.slot(i).startFrame;
    block.beginFrame = block.firstGo = controls.beginFrame;
    if (!titleTwo.empty()) {
        std::int32_t j = i;
        while (j <= used && t.slot(j).line != line + 1) ++j;
        if (j <= used) {
            controls.tBeginFrame = controls.twoGo = t.slot(j).startFrame;
            block.tBeginFrame = block.twoGo = controls.tBeginFrame;
        }
    }
}

}  // namespace karaoke
