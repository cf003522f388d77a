#pragma once

// KSC karaoke scripts (as the lyrics tool KBuilder writes them) converted to
// a karaoke frame-parameter table.  A script, after its empty lines are
// removed, reads
//
//   karaoke := CreateKaraokeObject;
//   karaoke.rows := 2;                   (optional)
//   karaoke.clear;
//   karaoke.songname := '...';           (any other karaoke. statements)
//   karaoke.add('00:19.823', '00:24.164', '告别的时刻', '462,383,427,367,429');
//   karaoke.add('01:02.500', '01:05.000', 'ab', '1200, 1300', RGB(255,0,0));
//
// An add line holds four quoted fields (start, end, lyric, the characters'
// durations in ms), a quote inside a field written twice, and optionally a
// fifth argument (a colour) that is not read.  Each character of the lyric
// gets the frames of its share of the line's time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/document/karaoke_frame_file.h"

namespace ksc {

inline constexpr const char* kNotAKscFile = "请检查，这不是一个标准的KSC字幕文件！";
inline constexpr const char* kCannotConvert =
    "请检查，这不是一个标准的KSC字幕文件,不能转换成帧参数文件！";
inline constexpr const char* kFirstLine = "第一句应该是：karaoke := CreateKaraokeObject;";
inline constexpr const char* kSecondLine = "第二句应该是：karaoke.rows := 2; 或者 karaoke.clear;";
inline constexpr const char* kThirdLine = "第三句应该是：karaoke.clear;";
inline constexpr const char* kUnprefixedLines = "一些行没有 karaoke 这个前缀命令，请删除！！";
inline constexpr const char* kBracketInLyric =
    "1、 歌词内存在半角字符 [  ] "
    "，请将这两个符号删除并且将后面相应的【时间长度】按括号内的字符个数平均"
    "分配成几等分，保证前面的字符个数和后面时间长度个数相等！！";
inline constexpr const char* kParenthesisInLyric =
    "  2、 歌词内存在半角字符 (  ) ，请将这两个符号和括号内的内容全部删除！！";

// The four fields of an add line, quotes removed.
struct AddLine {
    std::string start;
    std::string end;
    std::string lyric;
    std::string durations;
};

// An add line begins (after blanks) with "karaoke.add(".
bool isAddLine(std::string_view line);
// The fields of an add line; nothing unless its arguments are exactly four
// quoted fields and an optional unquoted fifth one, closed by ");" and
// followed by nothing but blanks or a "//" comment.
std::optional<AddLine> parseAddLine(std::string_view line);

// A time "m:ss.fff" (one to three digits of minutes, two of seconds, three of
// milliseconds) in milliseconds.
std::optional<std::int64_t> parseTime(std::string_view text);

// The durations of `characters` characters: one number per character,
// separated by commas, blanks around them allowed.
std::optional<std::vector<std::int64_t>> parseDurations(std::string_view text,
                                                        std::size_t characters);

// The lines of a script file as the list holds them: empty and blank lines removed.
std::vector<std::string> scriptLines(const std::vector<std::string>& fileLines);

// The line checks; nullptr when the script passes, else the warning.
const char* KSCFileOK(const std::vector<std::string>& lines);

// Converts the script's add lines into `table` (cleared first); the add
// line numbered j (from 1) becomes lyric line j.  Nothing on success, else
// the warning; the table then keeps what was stored.  `frameTime100ns` is the
// unrounded time of one frame.
std::optional<std::string> convertScript(const std::vector<std::string>& lines,
                                         double frameTime100ns, timing::KaraokeFrameTable& table);

}  // namespace ksc
