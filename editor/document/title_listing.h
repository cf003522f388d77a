#pragma once

// The listing of a title document: six GBK lines a title, titles in frame
// order, as shown in the listing control and stored in base.FYX.
//
//   Sub(<number>)
//      Name = <the plug-in's title>
//      TiTle = <the caption text>
//      StartFrame = <start>
//      ToTalFrame = <total>
//   End
//
// Lines are recognised by kind with leading spaces ignored; the text after
// "Name = " and "TiTle = " is never taken for a header, end or start line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/document/title_index.h"

namespace document {

// Byte helpers on GBK text.
// Index of the first `byte`, -1 when there is none or the text is empty.
int GetChar(std::string_view text, char byte);
// Index of the k-th `byte` (k from 1), -1 when there is none.
int GetCharNumber(std::string_view text, char byte, int k);
// True when every byte strictly between `from` and `to` is a space or a digit.
bool CheckNumber(std::string_view text, int from, int to);

enum class LineKind { Header, End, Start, Other };

// What a line is; for a header, `number` gets its number, for a start line
// its start frame (when the digits fit).
LineKind kindOf(std::string_view line, std::int64_t* number = nullptr);

// First and last line of a title's block.
struct LineRange {
    int first = 0;
    int last = 0;
};

class TitleListing {
public:
    TitleListing() = default;
    explicit TitleListing(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    const std::vector<std::string>& lines() const { return lines_; }
    bool empty() const { return lines_.empty(); }
    void clear() { lines_.clear(); }

    // The six lines of one title.  Line breaks inside the texts become
    // spaces: they would split the block.
    static std::vector<std::string> blockLines(std::int64_t number, std::string_view pluginTitle,
                                               std::string_view caption, std::uint32_t start,
                                               std::uint32_t total);

    // The block of title n: its header line to the first end line after it.
    // Nothing when there is no such header, or no end after it.
    std::optional<LineRange> SearchSub(std::int64_t n) const;
    // The first start line after `line`.
    std::optional<int> SearchStartFrame(int line) const;
    // Rewrites every header as "Sub(k)", k = 1, 2, ... in listing order; k
    // stops growing at `titleCount`.
    void ChangSubNumber(std::int32_t titleCount);

    void append(const std::vector<std::string>& block);
    void insertBefore(int line, const std::vector<std::string>& block);
    void removeLines(const LineRange& range);
    void replaceLine(int line, std::string text);

private:
    std::vector<std::string> lines_;
};

// The listing made to agree with the titles of the index, which alone
// define them: nothing when every block already gives its title's start
// and total in order.  Otherwise each title keeps the plug-in name and the
// caption of the block matched to it, and empty ones when no block can be:
// blocks with the title's start and total first, then, between those, by
// position or by a start or total in common.  So a listing some edits ahead
// of or behind its index keeps every caption it can.
std::optional<TitleListing> reconciled(const TitleListing& listing,
                                       const std::vector<IndexEntry>& titles);

}  // namespace document
