#pragma once

// Plain text files of the karaoke dialog (lyrics, prefixes): GBK lines.

#include <string>
#include <vector>

namespace karaoke {

inline constexpr const char* kUnreadableTextFile = "读入文本文件出错！";

// The largest text file read: far beyond any song's lyrics.
inline constexpr long long kMaxTextFileBytes = 16ll << 20;

// Reads the file's lines, opened for reading only.  Lines end at CR LF, LF
// or CR; a last line without an ending counts, an ending at the very end
// adds no empty line.  False (lines untouched) when the file cannot be read
// or is larger than kMaxTextFileBytes.
bool readTextLines(const std::string& pathUtf8, std::vector<std::string>& lines);

}  // namespace karaoke
