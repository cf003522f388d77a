#pragma once

// The listing file base.FYX: a rich-text document the way the listing
// control saves GBK text, read back as rich text or, when the file is not
// rich text, as plain text lines.

#include <string>
#include <string_view>
#include <vector>

namespace document {

// One paragraph per line: ANSI with code page 936, the font 宋体 with the
// GB2312 character set.  Every byte >= 0x80 and the trail byte of every
// double-byte character is written \'hh; \ { } are escaped.
std::string writeListingRtf(const std::vector<std::string>& lines);

// The text of a rich-text document as GBK lines: groups, skipped
// destinations, \par and \line (a line break), \tab, \'hh, \uN with \ucN,
// \binN.  Bytes after the document's closing brace are ignored; a document
// cut short ends where its bytes do.
std::vector<std::string> readListingRtf(std::string_view rtf);

// The lines of a listing file: rich text when it starts with "{\rtf", else
// plain text lines (CR LF, LF or CR).
std::vector<std::string> readListingFile(std::string_view bytes);

}  // namespace document
