#include "editor/document/listing_rtf.h"

#include <cstdint>
#include <string>

#include "platform/text/gbk.h"

namespace document {

namespace {

// Destinations whose text is not part of the document.
bool isSkippedDestination(std::string_view word) {
    static constexpr std::string_view kSkipped[] = {
        "fonttbl",   "colortbl",  "stylesheet",   "info",      "pict",
        "object",    "header",    "footer",       "headerl",   "headerr",
        "footerl",   "footerr",   "footnote",     "field",     "fldinst",
        "themedata", "datastore", "latentstyles", "listtable", "listoverridetable",
        "rsidtbl",   "generator", "xmlnstbl",     "filetbl",   "revtbl",
        "pgdsctbl",  "mmathPr"};
    for (std::string_view s : kSkipped)
        if (word == s) return true;
    return false;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct GroupState {
    bool skip = false;
    int unicodeSkip = 1;  // \ucN: fallback characters after each \uN
};

class RtfReader {
public:
    explicit RtfReader(std::string_view rtf) : in_(rtf) {}

    std::vector<std::string> read() {
        std::vector<GroupState> groups;
        GroupState state;
        bool started = false;
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                groups.push_back(state);
                started = true;
                // {\* ...}: an optional destination this reader does not know.
                if (in_.substr(pos_, 2) == "\\*") {
                    state.skip = true;
                    pos_ += 2;
                }
            } else if (c == '}') {
                ++pos_;
                // A closing brace with no group open ends the reading, as does the one that closes
                // the outermost group.
                if (groups.empty()) break;
                state = groups.back();
                groups.pop_back();
                if (groups.empty() && started) break;  // end of the document
            } else if (c == '\\') {
                controlWord(state);
            } else if (c == '\r' || c == '\n') {
                // Raw line ends are layout of the file, not text; breaks come from \par, \line or
                // an escaped line end.
                ++pos_;
            } else {
                ++pos_;
                if (!state.skip) text(c);
            }
        }
        // A last line without a closing \par is still kept, while text that ends in \par leaves
        // line_ empty and adds no extra line.
        if (!line_.empty()) lines_.push_back(line_);
        return std::move(lines_);
    }

private:
    void text(char c) {
        if (skipPending_ > 0) {
            --skipPending_;
            return;
        }
        line_ += c;
    }

    void endLine() {
        lines_.push_back(line_);
        line_.clear();
    }

    void controlWord(GroupState& state) {
        ++pos_;  // the backslash
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        if (!isLetter(c)) {
            ++pos_;
            switch (c) {
                case '\'': {
                    // The bounds are tested before a digit is read, so an escape cut off by the
                    // end of the input gives -1. For \'cb, hi is 12 and lo is 11, which makes byte
                    // 203.
                    const int hi = pos_ < in_.size() ? hexValue(in_[pos_]) : -1;
                    const int lo = pos_ + 1 < in_.size() ? hexValue(in_[pos_ + 1]) : -1;
                    if (hi < 0 || lo < 0) {
                        // A broken escape: its hex digits are no text either.
                        for (int digit = 0;
                             digit < 2 && pos_ < in_.size() && hexValue(in_[pos_]) >= 0; ++digit)
                            ++pos_;
                        return;
                    }
                    pos_ += 2;
                    if (!state.skip) text(static_cast<char>(hi * 16 + lo));
                    return;
                }
                case '\\':
                case '{':
                case '}':
                    if (!state.skip) text(c);
                    return;
                case '~':
                    if (!state.skip) text(' ');
                    return;
                case '\r':
                case '\n':
                    // For a backslash before CR LF the break is taken at the CR; the LF left over
                    // is dropped by read(), so one break results.
                    if (!state.skip) endLine();
                    return;
                case '_':
                    if (!state.skip) text('-');
                    return;
                default:  // \- \| \: and others carry no text
                    return;
            }
        }
        const std::size_t wordStart = pos_;
        while (pos_ < in_.size() && isLetter(in_[pos_]) && pos_ - wordStart < 32) ++pos_;
        const std::string_view word = in_.substr(wordStart, pos_ - wordStart);
        bool hasParameter = false;
        std::int64_t parameter = 0;
        bool negative = false;
        if (pos_ < in_.size() && in_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        int digits = 0;
        while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') {
            // Digits past the tenth are consumed but not added, which keeps the value within 64
            // bits however long the number is.
            if (digits < 10) parameter = parameter * 10 + (in_[pos_] - '0');
            ++digits;
            ++pos_;
            hasParameter = true;
        }
        if (negative) parameter = -parameter;
        // One space belongs to the control word; a second one is text.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter

        // Comes before the skip test because a skipped group can hold raw bytes too, and a brace
        // among them would upset the group count if read() saw it.
        if (word == "bin") {
            // Raw bytes follow; they are never text.
            const std::int64_t n = hasParameter && parameter > 0 ? parameter : 0;
            pos_ += static_cast<std::size_t>(
                std::min<std::int64_t>(n, static_cast<std::int64_t>(in_.size() - pos_)));
            return;
        }
        if (isSkippedDestination(word)) {
            // state is read()'s own variable, so the skip lasts until the closing brace of this
            // group restores the saved copy.
            state.skip = true;
            return;
        }
        if (state.skip) return;
        if (word == "par" || word == "line") {
            endLine();
        } else if (word == "tab") {
            text('\t');
        } else if (word == "uc") {
            state.unicodeSkip =
                hasParameter && parameter >= 0 && parameter < 16 ? static_cast<int>(parameter) : 1;
        } else if (word == "u" && hasParameter) {
            unicode(parameter);
            skipPending_ = state.unicodeSkip;
            return;
        }
        // Any other word is formatting and carries no text.
    }

    // \uN: a UTF-16 unit, negative above 32767; pairs make one character.
    void unicode(std::int64_t value) {
        std::uint32_t unit = static_cast<std::uint32_t>(value < 0 ? value + 65536 : value) & 0xFFFF;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            highSurrogate_ = unit;
            return;
        }
        std::uint32_t code = unit;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            // A low half with no high half waiting adds nothing to the line.
            if (highSurrogate_ == 0) return;
            code = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
        }
        highSurrogate_ = 0;
        std::string utf8;
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (code >> 18));
            utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
        line_ += platform::text::utf8ToGbk(utf8);
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    std::string line_;
    std::vector<std::string> lines_;
    int skipPending_ = 0;  // fallback characters still to drop after \uN
    std::uint32_t highSurrogate_ = 0;
};

}  // namespace

std::vector<std::string> readListingRtf(std::string_view rtf) { return RtfReader(rtf).read(); }

std::vector<std::string> readListingFile(std::string_view bytes) {
    std::size_t start = 0;
    // Leading blanks are passed over just to find the mark. Plain text is still split from byte 0,
    // so its own leading blanks and empty lines stay.
    while (start < bytes.size() && (bytes[start] == ' ' || bytes[start] == '\r' ||
                                    bytes[start] == '\n' || bytes[start] == '\t'))
        ++start;
    if (bytes.substr(start, 5) == "{\\rtf") return readListingRtf(bytes.substr(start));
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // CR LF counts as one break, so the LF is stepped over here.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace document
