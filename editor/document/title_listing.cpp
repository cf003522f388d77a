/*
 * Reads and edits the text blocks of a listing and rebuilds them when they disagree with the
 * index. kindOf decides what each line is, and the searches, the renumbering and the parsing in
 * listedTitles rest on it, so blocks are found by their lines and not by counting six. The edit
 * methods work on line positions in lines_, so a position from SearchSub or SearchStartFrame is
 * stale once lines before it are added or removed. reconciled parses the blocks, pairs them with
 * the index entries and returns a new listing, leaving its argument unchanged.
 */
#include "editor/document/title_listing.h"

#include <algorithm>

namespace document {

namespace {

std::string_view trimLeadingSpaces(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    return line.substr(i);
}

// Unlike the leading trim this also drops tabs and a carriage return, so a line that kept the '\r'
// of a CR LF end is still recognised.
std::string_view trimTrailing(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

// The decimal value of the digits in `text` (spaces skipped), when it fits.
std::optional<std::int64_t> digitsValue(std::string_view text) {
    std::int64_t value = 0;
    bool any = false;
    for (char c : text) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return std::nullopt;
        // Tested before the multiplication: 2^40 times ten plus nine is far inside 64 bits, so the
        // next line cannot overflow. Longer runs of digits give nothing.
        if (value > (std::int64_t{1} << 40)) return std::nullopt;
        value = value * 10 + (c - '0');
        any = true;
    }
    // Empty text or spaces alone are no number, so "Sub()" is not taken for title 0.
    if (!any) return std::nullopt;
    return value;
}

std::string withoutLineBreaks(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

}  // namespace

int GetChar(std::string_view text, char byte) { return GetCharNumber(text, byte, 1); }

int GetCharNumber(std::string_view text, char byte, int k) {
    if (k < 1) return -1;
    int seen = 0;
    // The count grows only on a matching byte, because && stops before ++seen otherwise: for '('
    // in "a(b(" and k = 2 the result is 3.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == byte && ++seen == k) return static_cast<int>(i);
    return -1;
}

bool CheckNumber(std::string_view text, int from, int to) {
    // A `from` of -1, as GetChar gives when it finds nothing, starts at the first byte. An empty
    // range counts as true, so a caller that needs a number must still check that there are
    // digits.
    for (int i = std::max(from + 1, 0); i < to && i < static_cast<int>(text.size()); ++i)
        if (text[static_cast<std::size_t>(i)] != ' ' &&
            (text[static_cast<std::size_t>(i)] < '0' || text[static_cast<std::size_t>(i)] > '9'))
            return false;
    return true;
}

LineKind kindOf(std::string_view line, std::int64_t* number) {
    const std::string_view text = trimTrailing(trimLeadingSpaces(line));
    if (text == "End") return LineKind::End;
    constexpr std::string_view kHeader = "Sub(";
    // The prefix ends in '(', so a text that also ends in ')' has at least five bytes and the
    // length passed to substr below cannot wrap.
    if (text.starts_with(kHeader) && text.back() == ')') {
        const int open = GetChar(text, '(');
        const int close = static_cast<int>(text.size()) - 1;
        if (CheckNumber(text, open, close)) {
            auto value = digitsValue(text.substr(kHeader.size(), text.size() - kHeader.size() - 1));
            if (value) {
                if (number) *number = *value;
                return LineKind::Header;
            }
        }
    }
    constexpr std::string_view kStart = "StartFrame = ";
    if (text.starts_with(kStart)) {
        auto value = digitsValue(text.substr(kStart.size()));
        if (value) {
            if (number) *number = *value;
            return LineKind::Start;
        }
    }
    return LineKind::Other;
}

// The keys, with their " = ", must stay spelled as kindOf and listedTitles look for them, or a
// block written here could not be read back.
std::vector<std::string> TitleListing::blockLines(std::int64_t number, std::string_view pluginTitle,
                                                  std::string_view caption, std::uint32_t start,
                                                  std::uint32_t total) {
    return {
        "Sub(" + std::to_string(number) + ")",      "   Name = " + withoutLineBreaks(pluginTitle),
        "   TiTle = " + withoutLineBreaks(caption), "   StartFrame = " + std::to_string(start),
        "   ToTalFrame = " + std::to_string(total), "End",
    };
}

std::optional<LineRange> TitleListing::SearchSub(std::int64_t n) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::int64_t number = 0;
        // With duplicate numbers the first header wins, and when no end line follows it the search
        // gives up without trying a later one.
        if (kindOf(lines_[i], &number) != LineKind::Header || number != n) continue;
        for (std::size_t j = i + 1; j < lines_.size(); ++j)
            if (kindOf(lines_[j]) == LineKind::End)
                return LineRange{static_cast<int>(i), static_cast<int>(j)};
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> TitleListing::SearchStartFrame(int line) const {
    // A `line` of -1 searches from the top. End lines do not stop the search, so the result may
    // lie in a later block.
    for (std::size_t j = static_cast<std::size_t>(std::max(line + 1, 0)); j < lines_.size(); ++j)
        if (kindOf(lines_[j]) == LineKind::Start) return static_cast<int>(j);
    return std::nullopt;
}

void TitleListing::ChangSubNumber(std::int32_t titleCount) {
    std::int32_t k = 1;
    for (std::string& line : lines_) {
        if (kindOf(line) != LineKind::Header) continue;
        line = "Sub(" + std::to_string(k) + ")";
        // With a titleCount of 2, three headers become 1, 2, 2.
        if (k < titleCount) ++k;
    }
}

void TitleListing::append(const std::vector<std::string>& block) {
    lines_.insert(lines_.end(), block.begin(), block.end());
}

void TitleListing::insertBefore(int line, const std::vector<std::string>& block) {
    // A position out of range is moved to the nearest end, so one past the last line appends.
    line = std::clamp(line, 0, static_cast<int>(lines_.size()));
    lines_.insert(lines_.begin() + line, block.begin(), block.end());
}

void TitleListing::removeLines(const LineRange& range) {
    if (range.first < 0 || range.last < range.first ||
        range.last >= static_cast<int>(lines_.size()))
        return;
    // `last` belongs to the block, while erase stops before its second iterator, hence the + 1.
    lines_.erase(lines_.begin() + range.first, lines_.begin() + range.last + 1);
}

void TitleListing::replaceLine(int line, std::string text) {
    if (line >= 0 && line < static_cast<int>(lines_.size()))
        lines_[static_cast<std::size_t>(line)] = std::move(text);
}

namespace {

struct ListedTitle {
    std::string name;
    std::string caption;
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> total;
};

// The text after `key` on a line that begins (after spaces) with it.
std::optional<std::string> valueAfter(std::string_view line, std::string_view key) {
    const std::string_view text = trimLeadingSpaces(line);
    if (!text.starts_with(key)) return std::nullopt;
    return std::string(text.substr(key.size()));
}

// Parses the blocks in listing order, ignoring header numbers. A missing or unreadable start or
// total stays empty, and a repeated key overwrites the earlier value.
std::vector<ListedTitle> listedTitles(const std::vector<std::string>& lines) {
    std::vector<ListedTitle> titles;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (kindOf(lines[i]) != LineKind::Header) continue;
        ListedTitle title;
        std::size_t j = i + 1;
        for (; j < lines.size() && kindOf(lines[j]) != LineKind::End &&
               kindOf(lines[j]) != LineKind::Header;
             ++j) {
            std::int64_t number = 0;
            if (kindOf(lines[j], &number) == LineKind::Start) {
                title.start = number;
            } else if (auto name = valueAfter(lines[j], "Name = ")) {
                title.name = *name;
            } else if (auto caption = valueAfter(lines[j], "TiTle = ")) {
                title.caption = *caption;
            } else if (auto total = valueAfter(lines[j], "ToTalFrame = ")) {
                // digitsValue skips spaces but fails on a tab or '\r', so the tail is trimmed
                // first.
                title.total = digitsValue(trimTrailing(*total));
            }
        }
        titles.push_back(std::move(title));
        // A block without an end line is closed by the next header. Stepping back to j - 1 lets
        // the loop's ++i land on that header; otherwise its title would be lost.
        if (j < lines.size() && kindOf(lines[j]) == LineKind::End)
            i = j;
        else
            i = j - 1;
    }
    return titles;
}

bool sameRange(const ListedTitle& listed, const TitleIndexRecord& record) {
    // An empty optional equals no number, so a block lacking its start or total never matches
    // here.
    return listed.start == record.startFrame && listed.total == record.totalFrames;
}

}  // namespace

std::optional<TitleListing> reconciled(const TitleListing& listing,
                                       const std::vector<IndexEntry>& titles) {
    const std::vector<ListedTitle> listed = listedTitles(listing.lines());
    // Only the count and the ranges are compared. Blocks with wrong header numbers but the right
    // ranges count as agreeing and are left alone.
    bool agrees = listed.size() == titles.size();
    for (std::size_t i = 0; agrees && i < titles.size(); ++i)
        agrees = sameRange(listed[i], titles[i].record);
    if (agrees) return std::nullopt;

    // Both lists are in frame order.  Blocks with their title's exact range
    // are matched first, in order; they anchor the rest.  Between two
    // anchors, the titles and blocks left are paired by position when there
    // are as many of each, else each title takes the next block that has
    // its start or its total (a moved title keeps its total).
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> match(titles.size(), kNone);
    // j moves past each block taken, so matches strictly increase and no block serves two titles.
    // With blocks (0,50), (100,50), (200,50) and titles (0,50), (120,50), (200,50), the outer two
    // become anchors and the middle title stays open.
    for (std::size_t i = 0, j = 0; i < titles.size(); ++i)
        for (std::size_t k = j; k < listed.size(); ++k)
            if (sameRange(listed[k], titles[i].record)) {
                match[i] = k;
                j = k + 1;
                break;
            }
    std::size_t title = 0, block = 0;
    while (title < titles.size()) {
        std::size_t titleEnd = title;
        while (titleEnd < titles.size() && match[titleEnd] == kNone) ++titleEnd;
        // Anchors increase, so blockEnd is never below block and the unsigned differences cannot
        // wrap.
        const std::size_t blockEnd = titleEnd < titles.size() ? match[titleEnd] : listed.size();
        // In the example above one title and one block are left between the anchors, so (120,50)
        // takes the texts of (100,50).
        if (titleEnd - title == blockEnd - block) {
            for (std::size_t i = title; i < titleEnd; ++i) match[i] = block + (i - title);
        } else {
            // Example: blocks (0,50), (100,40), (200,30) and titles (0,50), (210,30). After the
            // anchor one title faces two blocks; the first shares neither number, the second
            // shares the total 30 and is taken. The skipped block's texts are dropped.
            std::size_t next = block;
            for (std::size_t i = title; i < titleEnd; ++i) {
                const TitleIndexRecord& record = titles[i].record;
                for (std::size_t k = next; k < blockEnd; ++k)
                    if (listed[k].start == record.startFrame ||
                        listed[k].total == record.totalFrames) {
                        match[i] = k;
                        next = k + 1;
                        break;
                    }
            }
        }
        title = titleEnd + 1;
        block = blockEnd + 1;
    }

    TitleListing out;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const TitleIndexRecord& record = titles[i].record;
        // Numbers and ranges come from the index; a matched block gives only its texts.
        const ListedTitle* texts = match[i] == kNone ? nullptr : &listed[match[i]];
        out.append(TitleListing::blockLines(static_cast<std::int64_t>(i) + 1,
                                            texts ? texts->name : "", texts ? texts->caption : "",
                                            static_cast<std::uint32_t>(record.startFrame),
                                            static_cast<std::uint32_t>(record.totalFrames)));
    }
    return out;
}

}  // namespace document
