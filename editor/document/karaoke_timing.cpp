/*
 * Fills a karaoke frame table from lyric lines or from a frame file, then lets clicks and typed
 * values set the start and end frame of the selected character. The selection is a line and a
 * character index, both from 0, and selectedSlot turns them into a slot number from 1 whenever a
 * frame is stored or shown. characters_ holds only the selected line's characters. Until
 * readLyrics or readFrameFile has succeeded, the frame-setting methods answer kReadTextFirst and
 * leave the table alone.
 */
#include "editor/document/karaoke_timing.h"

#include <cstring>

#include "platform/text/gbk.h"

namespace timing {

// Writes one line's characters into consecutive slots from `firstSlot` and sets the count to the
// last one. With 3 slots used, "ab" at slot 4 fills 4 and 5 as columns 1 and 2, and the count
// becomes 5. An empty line takes no slot.
std::int32_t Getsize(KaraokeFrameTable& table, std::string_view line, std::int32_t firstSlot,
                     std::int32_t lineNumber) {
    if (line.empty()) return table.count;
    std::int32_t s = firstSlot;
    for (const platform::text::GbkChar& c : platform::text::splitGbkChars(line)) {
        KaraokeFrameRecord& slot = table.slot(s);
        slot.line = lineNumber;
        slot.column = s - firstSlot + 1;
        slot.byteCount = static_cast<std::uint8_t>(c.length);
        slot.firstByte = static_cast<std::uint8_t>(line[c.offset]);
        if (c.length == 2) slot.secondByte = static_cast<std::uint8_t>(line[c.offset + 1]);
        // Stopping at the last slot keeps writes inside the table: further characters overwrite
        // slot 10,000 and the count stays at 9,999.
        if (s < kKaraokeSlots) ++s;
    }
    table.count = s - 1;
    return table.count;
}

std::string characterOf(const KaraokeFrameRecord& slot) {
    std::string ch(1, static_cast<char>(slot.firstByte));
    if (slot.byteCount == 2) ch += static_cast<char>(slot.secondByte);
    return ch;
}

KaraokeTiming::KaraokeTiming() : table_(std::make_unique<KaraokeFrameTable>()) {
    std::memset(table_.get(), 0, sizeof *table_);
}

Outcome KaraokeTiming::readLyrics(std::vector<std::string> lines) {
    Outcome outcome;
    // Keeps line numbers within the limit that checkKaraokeFrames applies when the saved file is
    // read again.
    if (lines.size() > static_cast<std::size_t>(kKaraokeMaxLine)) {
        lines.resize(kKaraokeMaxLine);
        outcome.warning = kLyricsCut;
    }
    lines_ = std::move(lines);
    // Clears all slots, not just the used ones, because selectedSlot searches the whole table and
    // would otherwise find leftovers of an earlier text.
    for (KaraokeFrameRecord& slot : table_->records) {
        slot.line = 0;
        slot.column = 0;
        slot.startFrame = 0;
        slot.endFrame = 0;
    }
    table_->count = 0;
    for (std::size_t n = 1; n <= lines_.size(); ++n)
        Getsize(*table_, lines_[n - 1], table_->count + 1, static_cast<std::int32_t>(n));

    characters_.clear();
    for (std::int32_t n = 1; n <= table_->count && table_->slot(n).line == 1; ++n)
        characters_.push_back(characterOf(table_->slot(n)));
    shownCharacter_ = characters_.empty() ? std::string() : characters_.front();
    selectedLine_ = lines_.empty() ? -1 : 0;
    selectedCharacter_ = characters_.empty() ? -1 : 0;
    start_ = table_->slot(1).startFrame;
    end_ = table_->slot(1).endFrame;
    listsEnabled_ = true;
    return outcome;
}

// Returns 0 when nothing is selected or no slot matches; callers store or show frames only for n >
// 0.
std::int32_t KaraokeTiming::selectedSlot() const {
    if (selectedLine_ < 0 || selectedCharacter_ < 0) return 0;
    for (std::int32_t n = 1; n <= kKaraokeSlots; ++n) {
        const KaraokeFrameRecord& slot = table_->slot(n);
        if (slot.line == selectedLine_ + 1 && slot.column == selectedCharacter_ + 1) return n;
    }
    return 0;
}

void KaraokeTiming::showSelectedSlot() {
    // Without a matching slot, start_ and end_ keep their former values.
    if (const std::int32_t n = selectedSlot(); n > 0) {
        start_ = table_->slot(n).startFrame;
        end_ = table_->slot(n).endFrame;
    }
}

void KaraokeTiming::showCharacter(int column) {
    selectedCharacter_ = column;
    shownCharacter_ = column >= 0 ? characters_[static_cast<std::size_t>(column)] : std::string();
    showSelectedSlot();
}

bool KaraokeTiming::selectedLineEmpty() const {
    return selectedLine_ < 0 || lines_[static_cast<std::size_t>(selectedLine_)].empty();
}

void KaraokeTiming::TiTleTextClick(int line) {
    if (line < 0 || line >= static_cast<int>(lines_.size())) return;
    characters_.clear();
    shownCharacter_.clear();
    selectedCharacter_ = -1;
    // An empty line passes the selection on to the next line with text, or
    // leaves it on the last line when none follows.
    while (lines_[static_cast<std::size_t>(line)].empty()) {
        if (line + 1 == static_cast<int>(lines_.size())) {
            selectedLine_ = line;
            return;
        }
        ++line;
    }
    selectedLine_ = line;
    // `line` counts from 0 and slot.line from 1. The slots are in line order, so the search ends
    // at the first slot past the wanted line.
    for (std::int32_t n = 1; n <= table_->count && table_->slot(n).line <= line + 1; ++n)
        if (table_->slot(n).line == line + 1) characters_.push_back(characterOf(table_->slot(n)));
    // The list can be empty even for a line with text, when its characters did not fit in the
    // table; the selection then stays at -1.
    if (!characters_.empty()) showCharacter(0);
}

void KaraokeTiming::CharListClick(int column) {
    if (column < 0 || column >= static_cast<int>(characters_.size())) return;
    showCharacter(column);
}

Outcome KaraokeTiming::SaveStratClick(std::int32_t currentFrame) {
    if (!listsEnabled_) return {kReadTextFirst, true};
    if (selectedLineEmpty()) return {};
    if (const std::int32_t n = selectedSlot(); n > 0) {
        start_ = currentFrame;
        table_->slot(n).startFrame = currentFrame;
    }
    return {nullptr, true};
}

// Ends the selected character and moves on, so repeated calls time a lyric in sequence. At frame
// 40 on slot 3, slot 3 ends at 40, slot 4 starts at 40, and the selection goes to the next
// character.
Outcome KaraokeTiming::SaveEndClick(std::int32_t currentFrame) {
    if (!listsEnabled_) return {kReadTextFirst, true};
    if (selectedLineEmpty()) return {};
    if (const std::int32_t n = selectedSlot(); n > 0) {
        end_ = currentFrame;
        table_->slot(n).endFrame = currentFrame;
        // The next character, also on the next line, starts where this one ends.
        if (n < kKaraokeSlots) table_->slot(n + 1).startFrame = currentFrame;
    }
    // Goes to the next character of the line, else to the next line; after the last character of
    // the last line the selection stays put.
    if (selectedCharacter_ + 1 < static_cast<int>(characters_.size()))
        CharListClick(selectedCharacter_ + 1);
    else if (selectedLine_ + 1 < static_cast<int>(lines_.size()))
        TiTleTextClick(selectedLine_ + 1);
    return {nullptr, true};
}

Outcome KaraokeTiming::StartChange(std::int32_t value) {
    // Stored before the check, so the shown value follows the input even when no text has been
    // read.
    start_ = value;
    if (!listsEnabled_) return {kReadTextFirst, false};
    if (const std::int32_t n = selectedSlot(); n > 0) table_->slot(n).startFrame = value;
    return {};
}

Outcome KaraokeTiming::EndStartChange(std::int32_t value) {
    end_ = value;
    if (!listsEnabled_) return {kReadTextFirst, false};
    // Carries the end over to the next slot's start as SaveEndClick does, but leaves the selection
    // where it is.
    if (const std::int32_t n = selectedSlot(); n > 0) {
        table_->slot(n).endFrame = value;
        if (n < kKaraokeSlots) table_->slot(n + 1).startFrame = value;
    }
    return {};
}

FrameFileError KaraokeTiming::readFrameFile(const std::filesystem::path& path) {
    // A refused file leaves the table, lines and selection as they were, since they are rebuilt
    // only after this succeeds.
    if (const FrameFileError error = readKaraokeFrameFile(path, *table_);
        error != FrameFileError::None)
        return error;
    // The lines again from the characters: a jump in the line numbers is a
    // run of empty lines.
    lines_.clear();
    characters_.clear();
    std::int32_t line = 1;
    std::string text;
    for (std::int32_t n = 1; n <= table_->count; ++n) {
        const KaraokeFrameRecord& slot = table_->slot(n);
        const std::string ch = characterOf(slot);
        if (slot.line == line) {
            text += ch;
            if (line == 1) characters_.push_back(ch);
            continue;
        }
        lines_.push_back(std::move(text));
        ++line;
        if (slot.line > line) {
            lines_.insert(lines_.end(), static_cast<std::size_t>(slot.line - line), std::string());
            line = slot.line;
        }
        text = ch;
    }
    // Stores the last line, which no later slot closes. Empty lines at the end of a lyric have no
    // slots, so they do not come back.
    if (!text.empty()) lines_.push_back(std::move(text));

    listsEnabled_ = true;
    selectedLine_ = lines_.empty() ? -1 : 0;
    selectedCharacter_ = characters_.empty() ? -1 : 0;
    shownCharacter_ = characters_.empty() ? std::string() : characters_.front();
    start_ = table_->slot(1).startFrame;
    end_ = table_->slot(1).endFrame;
    return FrameFileError::None;
}

platform::Status KaraokeTiming::saveFrameFile(const std::filesystem::path& path) const {
    return writeKaraokeFrameFile(path, *table_);
}

}  // namespace timing
