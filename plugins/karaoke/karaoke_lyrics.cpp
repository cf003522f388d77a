// Lyric and prefix lists and the choice of the caption's rows.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/ui/dialogs.h"
#include "plugins/karaoke/karaoke_state.h"
#include "plugins/karaoke/karaoke_text_file.h"
#include "plugins/shared/preview_fit.h"

namespace karaoke {

namespace {

platform::ui::Dialogs& ui() { return platform::ui::dialogs(); }

// Asks for a text file and reads its lines; false when cancelled or
// unreadable (the user was told).
bool chooseLines(const platform::ui::FileDialogOptions& options, std::vector<std::string>& lines) {
    const auto path = ui().openFile(options);
    if (!path) return false;
    if (!readTextLines(*path, lines)) {
        ui().warning("", kUnreadableTextFile);
        return false;
    }
    return true;
}

}  // namespace

void KaraokeState::clearCarriedLine() {
    carriedText.clear();
    carriedTable = KaraokeCarriedTable{};
}

void KaraokeState::ReadTextClick() {
    // Read into a local list first, so that a cancelled dialog or an unreadable file leaves the
    // current lyrics as they are.
    std::vector<std::string> lines;
    if (!chooseLines({"选择歌词文件", "歌词文本文件|*.TXT", "*.TXT", ""}, lines)) return;
    clearCarriedLine();
    singWord = std::move(lines);
    singWordIndex = -1;
    // The frame records are matched to the lyrics by line number and do not fit a replaced text.
    // Clearing frameFileLoaded makes Calc return at once.
    if (frameFileLoaded) {
        ui().warning("", "歌词文本已经改变，帧参数文件不起作用了！");
        frameFileLoaded = false;
        frameFileName.clear();
    }
}

void KaraokeState::ReadWordClick() {
    // Calc gives consecutive records to consecutive characters, and a prefix adds characters that
    // have no record.
    if (frameFileLoaded) {
        ui().warning("", "已经有帧参数文件了，读入前缀会出错！");
        return;
    }
    std::vector<std::string> lines;
    if (!chooseLines({"选择歌词前缀文件", "歌词前缀文本文件|*.TXT", "*.TXT", ""}, lines)) return;
    firstWord = std::move(lines);
    firstWordIndex = -1;
}

// Flattens all rows into one list: item k of charList is slot k + 1, because slots count from 1.
void KaraokeState::rebuildCharList() {
    charList.clear();
    row3Count = 0;
    for (int n = 1; n <= count(); ++n) {
        charList.push_back(slot(n).text());
        if (slot(n).row == 3) ++row3Count;
    }
    charListIndex = -1;
    aChar.clear();
}

void KaraokeState::selectFirstCharacter() {
    if (charList.empty()) return;
    charListIndex = 0;
    aChar = charList.front();
    longChange(slot(1).wipeFrames);
}

// Builds the caption from consecutive lyric items, starting at the first item from `index` on that
// is not empty. With items "", "" and "abc", index 0 selects item 2. An index outside the list, or
// nothing but empty items after it, returns before the rows are touched.
void KaraokeState::SingWordClick(int index) {
    // In automatic mode the carried line was set by the generation for this very caption and has
    // to survive the click.
    if (!autoMode) clearCarriedLine();
    carriedFlag = false;
    DoNil();
    disableOk();
    const int lines = static_cast<int>(singWord.size());
    if (lines == 0 || index < 0 || index >= lines) return;
    while (index < lines && singWord[static_cast<std::size_t>(index)].empty()) ++index;
    if (index >= lines) return;
    singWordIndex = index;

    resetPreview();
    enables.endEffect = false;
    statusText = caption_plugin::frameStatusText(frameWidth(), frameHeight(), currentFrame());
    charList.clear();
    block.count = 0;

    const auto line = [&](int i) -> std::string {
        return i < lines ? singWord[static_cast<std::size_t>(i)] : std::string();
    };
    titleOne = line(index);
    titleTwo.clear();
    titleThree.clear();
    Getsize(titleOne, 1, 1);
    // Both switches shorten the caption: videoShow leaves row 1 alone, showThree leaves out row 3.
    // The automatic generation sets them to end a caption before a long pause.
    if (doubleLine() && !controls.videoShow) {
        titleTwo = line(index + 1);
        // The rows share one block of slots: after five characters in row 1, row 2 starts at slot
        // 6.
        Getsize(titleTwo, count() + 1, 2);
        // Row 3 replaces row 1 once row 2 is being sung; without a row 2
        // there is nothing for it to follow.
        if (!controls.showThree && index + 2 < lines && !titleTwo.empty()) {
            titleThree = line(index + 2);
            Getsize(titleThree, count() + 1, 3);
        }
    }

    rebuildCharList();
    // Calc fills in the wipe frames, so it has to run before selectFirstCharacter passes those of
    // slot 1 on.
    Calc();
    selectFirstCharacter();
    lastString = "上一次字幕在 " + std::to_string(lastEnd) + "帧 结束";
}

void KaraokeState::VideoShowClick(bool checked) {
    controls.videoShow = checked;
    SingWordClick(singWordIndex);
}

void KaraokeState::ShowThreeClick(bool checked) {
    controls.showThree = checked;
    SingWordClick(singWordIndex);
}

void KaraokeState::FirstWordClick(int index) {
    disableOk();
    // With a lyric line selected, this restores the rows without prefixes, so that choosing a
    // second prefix replaces the first instead of being put in front of it.
    SingWordClick(singWordIndex);
    const int prefixes = static_cast<int>(firstWord.size());
    if (index < 0 || index >= prefixes) return;
    firstWordIndex = index;
    const auto prefix = [&](int i) { return firstWord[static_cast<std::size_t>(i)]; };

    // Row 1 grows, so the rows after it move: all three are split again.
    titleOne = prefix(index) + titleOne;
    if (doubleLine()) {
        // Prefixes are consecutive like the rows: row 2 takes the item after the chosen one, row 3
        // the next. Rows beyond the end of the prefix list get none.
        if (index + 1 < prefixes) titleTwo = prefix(index + 1) + titleTwo;
        if (index + 2 < prefixes) titleThree = prefix(index + 2) + titleThree;
    }
    block.count = 0;
    std::fill(std::begin(block.chars), std::end(block.chars), KaraokeCharSlot{});
    Getsize(titleOne, 1, 1);
    Getsize(titleTwo, count() + 1, 2);
    Getsize(titleThree, count() + 1, 3);

    rebuildCharList();
    selectFirstCharacter();
    TimeFrameChange(0);
    TTimeFrameChange(0);
}

void KaraokeState::RowGroupClick(int index) {
    disableOk();
    // The sung pass draws into the unsung pass's layout, which a change of row mode makes
    // obsolete, so EffectClick has to run again first.
    enables.endEffect = false;
    // An index other than 1 counts as group 0.
    controls.rowGroup = index == 1 ? 1 : 0;
    Y_ValueChange(controls.rowGroup == 0 ? 230 : 200);
    if (!styleLoading)
        ui().information("", "字幕Y坐标和字幕单双行状态已经改变，请重新输入相关参数");
}

}  // namespace karaoke
