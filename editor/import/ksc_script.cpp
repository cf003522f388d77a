/*
 * Checks a karaoke script line by line and turns its add lines into frame ranges, one table slot
 * per lyric character. KSCFileOK looks only at the frame of the script; the arguments of an add
 * line are parsed later, in convertScript, which goes through parseAddLine, parseTime and
 * parseDurations and gives up at the first line that does not fit. Times stay whole milliseconds
 * until frameOf rounds them. All text is handled as GBK bytes, so a character may be one byte or
 * two.
 */
#include "editor/import/ksc_script.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "editor/document/karaoke_timing.h"
#include "editor/document/title_listing.h"
#include "platform/text/gbk.h"

namespace ksc {

namespace {

// Only space and tab count as blank; a line holding any other byte survives scriptLines.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool holds(std::string_view line, std::string_view what) {
    return line.find(what) != std::string_view::npos;
}

// Reads a decimal number of `minDigits` .. `maxDigits` digits and nothing else.
std::optional<std::int64_t> digits(std::string_view text, std::size_t minDigits,
                                   std::size_t maxDigits) {
    // The length limit also bounds the value, so the multiplication below cannot overflow for the
    // short limits the callers pass.
    if (text.size() < minDigits || text.size() > maxDigits) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

constexpr std::string_view kAdd = "karaoke.add(";

// Reads along an add line; every step fails once, for good.
class Cursor {
public:
    explicit Cursor(std::string_view line) : line_(line) {}

    void skipBlanks() {
        while (at_ < line_.size() && isBlank(line_[at_])) ++at_;
    }
    // Moves on only after a full match. at_ therefore never passes the end of the line, which
    // substr needs in order not to throw.
    bool take(std::string_view what) {
        if (line_.substr(at_).substr(0, what.size()) != what) return false;
        at_ += what.size();
        return true;
    }
    bool peek(char c) const { return at_ < line_.size() && line_[at_] == c; }
    // A quoted field; two quotes inside it are one.
    std::optional<std::string> quoted() {
        if (!take("'")) return std::nullopt;
        std::string field;
        while (at_ < line_.size()) {
            // Going byte by byte works on GBK text because trail bytes start at 0x40, above the
            // quote at 0x27.
            const char c = line_[at_++];
            if (c != '\'') {
                field += c;
                continue;
            }
            // In 'it''s' the quote after t is followed by another, so one is kept and the second
            // skipped; the quote after s has no partner and ends the field.
            if (!peek('\'')) return field;
            field += '\'';
            ++at_;
        }
        return std::nullopt;  // never closed
    }
    // An unquoted argument up to the closing parenthesis of the call.
    bool unquotedArgument() {
        const std::size_t begin = at_;
        int depth = 0;
        for (; at_ < line_.size(); ++at_) {
            const char c = line_[at_];
            if (c == '\'' || c == '"') return false;
            if (c == '(') ++depth;
            // For "RGB(255,0,0));" the inner parenthesis raises depth to 1, the first closing one
            // lowers it to 0, and the second finds 0 and stops the scan. at_ stays on that one for
            // parseAddLine to take.
            if (c == ')' && depth-- == 0) break;
        }
        // Reaching the end of the line means the call was never closed, and a comma followed by
        // blanks alone is no argument.
        return at_ < line_.size() && !trimmed(line_.substr(begin, at_ - begin)).empty();
    }
    std::string_view rest() const { return line_.substr(at_); }

private:
    std::string_view line_;
    std::size_t at_ = 0;
};

// Frame of a time in ms: Round(ms * 10000 / T), ties to even, in 64 bits.
std::optional<std::int32_t> frameOf(std::int64_t ms, double frameTime100ns) {
    // One millisecond is 10,000 units of 100 ns. At 400,000 units per frame, 19,823 ms gives
    // 495.575 and so frame 496, while 20 ms gives 0.5 and goes to the even 0.
    const long double frame =
        std::nearbyint(static_cast<long double>(ms * 10'000) / frameTime100ns);
    // The range is tested before the cast, since converting an out-of-range floating value to an
    // integer is undefined.
    if (frame < 0 || frame > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(frame);
}

std::string bracketWarning(bool bracket, bool parenthesis) {
    std::string text;
    if (bracket) text += kBracketInLyric;
    if (parenthesis) text += kParenthesisInLyric;
    return text;
}

}  // namespace

bool isAddLine(std::string_view line) {
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    return line.starts_with(kAdd);
}

std::optional<AddLine> parseAddLine(std::string_view line) {
    Cursor cursor(line);
    cursor.skipBlanks();
    if (!cursor.take(kAdd)) return std::nullopt;
    std::string* fields[4];
    AddLine add;
    fields[0] = &add.start;
    fields[1] = &add.end;
    fields[2] = &add.lyric;
    fields[3] = &add.durations;
    for (int k = 0; k < 4; ++k) {
        cursor.skipBlanks();
        auto field = cursor.quoted();
        if (!field) return std::nullopt;
        *fields[k] = std::move(*field);
        cursor.skipBlanks();
        // The first three fields must be followed by a comma; after the fourth it is optional and
        // announces the fifth argument.
        if (k < 3 && !cursor.take(",")) return std::nullopt;
    }
    if (cursor.take(",") && !cursor.unquotedArgument()) return std::nullopt;
    if (!cursor.take(")")) return std::nullopt;
    cursor.skipBlanks();
    if (!cursor.take(";")) return std::nullopt;
    cursor.skipBlanks();
    if (!cursor.rest().empty() && !cursor.rest().starts_with("//")) return std::nullopt;
    return add;
}

std::optional<std::int64_t> parseTime(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::size_t dot = text.find('.');
    // With the dot behind the colon, the length dot - colon - 1 below cannot wrap around.
    if (colon == std::string_view::npos || dot == std::string_view::npos || dot < colon)
        return std::nullopt;
    const auto minutes = digits(text.substr(0, colon), 1, 3);
    const auto seconds = digits(text.substr(colon + 1, dot - colon - 1), 2, 2);
    const auto millis = digits(text.substr(dot + 1), 3, 3);
    if (!minutes || !seconds || !millis) return std::nullopt;
    // "01:02.500" gives 60,000 + 2,000 + 500 = 62,500. Seconds are limited to two digits, not to
    // 59, so "00:75.000" reads as 75,000.
    return *minutes * 60'000 + *seconds * 1'000 + *millis;
}

std::optional<std::vector<std::int64_t>> parseDurations(std::string_view text,
                                                        std::size_t characters) {
    std::vector<std::int64_t> durations;
    while (true) {
        const std::size_t comma = text.find(',');
        // Up to nine digits: no sum of them can overflow.
        const auto value = digits(trimmed(text.substr(0, comma)), 1, 9);
        // A trailing comma leaves an empty piece, which digits refuses. The count is tested before
        // storing, so a surplus number ends the loop at once.
        if (!value || durations.size() == characters) return std::nullopt;
        durations.push_back(*value);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (durations.size() != characters) return std::nullopt;
    return durations;
}

std::vector<std::string> scriptLines(const std::vector<std::string>& fileLines) {
    std::vector<std::string> lines;
    for (const std::string& line : fileLines)
        if (!trimmed(line).empty()) lines.push_back(line);
    return lines;
}

const char* KSCFileOK(const std::vector<std::string>& lines) {
    using document::GetChar;
    using document::GetCharNumber;
    // Missing lines count as empty.
    auto line = [&](std::size_t n) -> std::string_view {
        return n <= lines.size() ? std::string_view(lines[n - 1]) : std::string_view();
    };
    const std::string_view first = line(1);
    const int k = GetChar(first, 'k');
    const int positions[] = {GetChar(first, 'a'),          GetChar(first, 'r'),
                             GetCharNumber(first, 'a', 2), GetChar(first, 'o'),
                             GetCharNumber(first, 'k', 2), GetChar(first, 'e')};
    bool word = k >= 0;
    // The six letters after k must sit directly behind it: with k at 0 the positions have to be 1
    // to 6 in this order.
    for (int i = 0; i < 6; ++i) word = word && positions[i] == k + 1 + i;
    if (!word || !holds(first, ";") || !holds(first, "CreateKaraokeObject") || !holds(first, ":="))
        return kFirstLine;

    // The rows statement is optional; when it is present, the clear statement moves from the
    // second line to the third.
    if (holds(line(2), "karaoke.rows") && holds(line(2), ":=")) {
        if (!holds(line(3), "karaoke.clear;")) return kThirdLine;
    } else if (!holds(line(2), "karaoke.clear;")) {
        return kSecondLine;
    }

    // Every line from the third on is a karaoke statement, but the last two
    // may be anything.
    for (std::size_t n = 3; n <= lines.size(); ++n) {
        if (holds(line(n), "karaoke.") && holds(line(n), ";")) continue;
        if (n + 1 < lines.size()) return kUnprefixedLines;
        break;
    }
    return nullptr;
}

std::optional<std::string> convertScript(const std::vector<std::string>& lines,
                                         double frameTime100ns, timing::KaraokeFrameTable& table) {
    // Cleared before any check, so a refused script does not leave the previous conversion in the
    // table.
    for (timing::KaraokeFrameRecord& slot : table.records) {
        slot.line = 0;
        slot.column = 0;
        slot.startFrame = 0;
        slot.endFrame = 0;
    }
    table.count = 0;
    // Nothing read is nothing to convert; without a medium there is no frame time.
    if (lines.empty() || !(frameTime100ns > 0) || !std::isfinite(frameTime100ns))
        return kCannotConvert;

    std::int32_t addLine = 0;
    // Starts at the third line, as the first two belong to the script's opening statements.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        if (!isAddLine(lines[i])) continue;
        // Counted before parsing and also for an empty lyric, so the numbering follows the add
        // lines of the script.
        ++addLine;
        const auto add = parseAddLine(lines[i]);
        if (!add || addLine > timing::kKaraokeMaxLine) return kCannotConvert;

        // "[" and "(" as characters of their own; as trail bytes they belong
        // to a double-byte character.
        const auto chars = platform::text::splitGbkChars(add->lyric);
        bool bracket = false, parenthesis = false;
        for (const auto& c : chars) {
            if (c.length != 1) continue;
            bracket = bracket || add->lyric[c.offset] == '[';
            parenthesis = parenthesis || add->lyric[c.offset] == '(';
        }
        if (bracket || parenthesis) return bracketWarning(bracket, parenthesis);

        // Read before Getsize is handed the table; this loop never changes count itself, and the
        // frames below must go to the slots starting here.
        const std::int32_t firstSlot = table.count + 1;
        timing::Getsize(table, add->lyric, firstSlot, addLine);
        const auto start = parseTime(add->start);
        const auto end = parseTime(add->end);
        if (!start || !end) return kCannotConvert;
        // An empty lyric still had its times checked, but it has no characters to give durations
        // to, and parseDurations would refuse it.
        if (chars.empty()) continue;
        const auto durations = parseDurations(add->durations, chars.size());
        if (!durations) return kCannotConvert;

        // Each boundary is rounded from the running sum in milliseconds, so rounding errors do not
        // add up and neighbours share a frame. For 62,500 to 65,000 ms with durations 1200 and
        // 1300 at 400,000 units per frame, the characters get frames 1562 to 1592 and 1592 to
        // 1625.
        std::int64_t sung = *start;
        for (std::size_t c = 0; c < chars.size(); ++c) {
            const auto startFrame = frameOf(sung, frameTime100ns);
            sung += (*durations)[c];
            // The last character runs to the line's end time, whatever the durations add up to:
            // 19,823 plus 2,068 ms is 21,891, yet an end of 24,164 is what counts.
            const auto endFrame = frameOf(c + 1 == chars.size() ? *end : sung, frameTime100ns);
            if (!startFrame || !endFrame) return kCannotConvert;
            // Characters beyond the last slot all write to that slot, each replacing the one
            // before, which keeps the index in range.
            const auto n = std::min<std::int64_t>(firstSlot + static_cast<std::int64_t>(c),
                                                  timing::kKaraokeSlots);
            table.slot(static_cast<std::int32_t>(n)).startFrame = *startFrame;
            table.slot(static_cast<std::int32_t>(n)).endFrame = *endFrame;
        }
    }
    return std::nullopt;
}

}  // namespace ksc
