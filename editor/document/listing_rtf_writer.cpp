/*
 * Builds the rich-text form of the listing: a fixed header, then the lines one after another, each
 * closed by \par, then the final brace. putText walks a line character by character and leaves the
 * hex escapes to putHex.
 */
#include "editor/document/listing_rtf.h"

namespace document {

namespace {

void putHex(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\'";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
}

// A GBK double-byte character: lead 0x81..0xFE, trail 0x40..0xFE but 0x7F.
// Its trail byte may be \ { } or a letter.
bool isDoubleByte(std::string_view gbk, std::size_t i) {
    // A lead byte at the very end of the line has no trail and is written as a single byte.
    if (i + 1 >= gbk.size()) return false;
    const unsigned char lead = static_cast<unsigned char>(gbk[i]);
    const unsigned char trail = static_cast<unsigned char>(gbk[i + 1]);
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

void putText(std::string& out, std::string_view gbk) {
    for (std::size_t i = 0; i < gbk.size();) {
        const std::size_t length = isDoubleByte(gbk, i) ? 2 : 1;
        // Both bytes are escaped together: a trail byte of 0x5C written raw would read back as a
        // backslash and start a control word.
        if (length == 2) {
            putHex(out, static_cast<unsigned char>(gbk[i]));
            putHex(out, static_cast<unsigned char>(gbk[i + 1]));
        } else {
            const unsigned char c = static_cast<unsigned char>(gbk[i]);
            // Control bytes are escaped as well, so a tab is written as \'09 and a line end inside
            // a line cannot be lost as layout.
            if (c >= 0x80 || c < 0x20)
                putHex(out, c);
            else if (c == '\\' || c == '{' || c == '}')
                out += {'\\', static_cast<char>(c)};
            else
                out += static_cast<char>(c);
        }
        i += length;
    }
}

}  // namespace

std::string writeListingRtf(const std::vector<std::string>& lines) {
    // 宋体 in GBK.
    std::string out =
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
        "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
        "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 ";
    for (const std::string& line : lines) {
        putText(out, line);
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

}  // namespace document
