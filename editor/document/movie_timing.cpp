/*
 * Keeps the frame table, the list of lines and the shown begin and end values in step while
 * dialogue is timed. readScript and readFrameFile fill the table, rebuild lines_ and select the
 * first line; the copy and change handlers then write through selectedRecord(). Until one of the
 * two has succeeded, listEnabled_ is false and no handler writes a frame.
 */
#include "editor/document/movie_timing.h"

#include <cstring>

#include "platform/text/gbk.h"

namespace timing {

namespace {

// The longest head of `line` that fits a record, never splitting a character.
std::string_view fittingText(std::string_view line) {
    // n stands on a character boundary throughout. With 1,023 single-byte characters followed by a
    // double-byte one, next would be 1,025, so the text ends at 1,023 bytes.
    std::size_t n = 0;
    while (n < line.size()) {
        const std::size_t next = n + platform::text::gbkCharLength(line, n);
        if (next > static_cast<std::size_t>(kMovieTextBytes)) break;
        n = next;
    }
    return line.substr(0, n);
}

}  // namespace

MovieTiming::MovieTiming() : table_(std::make_unique<MovieFrameTable>()) {
    std::memset(table_.get(), 0, sizeof *table_);
}

Outcome MovieTiming::readScript(const std::vector<std::string>& lines) {
    Outcome outcome;
    std::size_t count = lines.size();
    if (count > static_cast<std::size_t>(kMovieRecords)) {
        count = kMovieRecords;
        outcome.warning = kScriptCut;
    }
    std::memcpy(table_->signature, kMovieFrameSignature, sizeof table_->signature);
    table_->count = static_cast<std::int32_t>(count);
    // Runs over all 2,048 records and not just the used ones, so showFirstLine finds zero frames
    // in record 1 even when the script is empty.
    for (std::int32_t n = 1; n <= kMovieRecords; ++n) {
        MovieFrameRecord& record = table_->record(n);
        record.beginFrame = 0;
        record.endFrame = 0;
        record.lineNumber = n;
    }
    lines_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view text = fittingText(lines[i]);
        if (text.size() < lines[i].size()) outcome.warning = kScriptCut;
        MovieFrameRecord& record = table_->records[i];
        // Clears what a longer earlier text left behind, since the whole record goes into the
        // saved file.
        std::memset(record.text, 0, sizeof record.text);
        std::memcpy(record.text, text.data(), text.size());
        record.textLength = static_cast<std::int32_t>(text.size());
        lines_.emplace_back(text);
    }
    listEnabled_ = true;
    showFirstLine();
    return outcome;
}

void MovieTiming::showFirstLine() {
    // Record 1 exists in the array even with no lines, so the two reads below need no test.
    selectedLine_ = lines_.empty() ? -1 : 0;
    begin_ = table_->record(1).beginFrame;
    end_ = table_->record(1).endFrame;
}

std::string MovieTiming::shownLine() const {
    return selectedLine_ >= 0 ? lines_[static_cast<std::size_t>(selectedLine_)] : std::string();
}

MovieFrameRecord* MovieTiming::selectedRecord() {
    if (selectedLine_ < 0) return nullptr;
    return &table_->records[selectedLine_];
}

void MovieTiming::TxtListClick(int line) {
    // An index out of range leaves the selection alone; CopyEndClick relies on this when it steps
    // past the last line.
    if (line < 0 || line >= static_cast<int>(lines_.size())) return;
    selectedLine_ = line;
    begin_ = selectedRecord()->beginFrame;
    end_ = selectedRecord()->endFrame;
}

Outcome MovieTiming::CopyBeginClick(std::int32_t currentFrame) {
    if (!listEnabled_) return {kReadTextFirst, true};
    if (MovieFrameRecord* record = selectedRecord()) {
        begin_ = currentFrame;
        record->beginFrame = currentFrame;
    }
    return {nullptr, true};
}

Outcome MovieTiming::CopyEndClick(std::int32_t currentFrame) {
    if (!listEnabled_) return {kReadTextFirst, true};
    if (MovieFrameRecord* record = selectedRecord()) {
        // Stored before the selection moves on, because TxtListClick overwrites end_ with the next
        // line's value. On the last of three lines it is called with 3, which is refused, so the
        // recorded end stays shown.
        end_ = currentFrame;
        record->endFrame = currentFrame;
        // The next line's begin is left alone: dialogue lines may have gaps.
        TxtListClick(selectedLine_ + 1);
    }
    return {nullptr, true};
}

void MovieTiming::BeginFrameChange(std::int32_t value) {
    begin_ = value;
    if (!listEnabled_) return;
    if (MovieFrameRecord* record = selectedRecord()) record->beginFrame = value;
}

void MovieTiming::EndFrameChange(std::int32_t value) {
    end_ = value;
    if (!listEnabled_) return;
    if (MovieFrameRecord* record = selectedRecord()) record->endFrame = value;
}

FrameFileError MovieTiming::readFrameFile(const std::filesystem::path& path) {
    // A refusal returns before lines_ or the selection is touched, so the page still matches the
    // unchanged table.
    if (const FrameFileError error = readMovieFrameFile(path, *table_);
        error != FrameFileError::None)
        return error;
    lines_.clear();
    for (std::int32_t n = 1; n <= table_->count; ++n) {
        const MovieFrameRecord& record = table_->record(n);
        // Built from the stored length, as the text may fill the record with no terminator. The
        // decoder's check has already held that length to 0 .. 1,024.
        lines_.emplace_back(record.text, static_cast<std::size_t>(record.textLength));
    }
    listEnabled_ = true;
    showFirstLine();
    return FrameFileError::None;
}

platform::Status MovieTiming::saveFrameFile(const std::filesystem::path& path) const {
    return writeMovieFrameFile(path, *table_);
}

}  // namespace timing
