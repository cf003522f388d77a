#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text in files and records is GBK (code page 936); widgets speak UTF-8.
// Convert only at the widget boundary.
namespace platform::text {

// GBK bytes to UTF-8.  Every byte that does not start a valid GBK character
// becomes one U+FFFD.
std::string gbkToUtf8(std::string_view gbk);

// UTF-8 to GBK.  A character GBK cannot hold becomes '?'; invalid UTF-8
// bytes become '?' each.
std::string utf8ToGbk(std::string_view utf8);

// One character of GBK text: its first byte and its length (1 or 2).
struct GbkChar {
    std::size_t offset;
    std::size_t length;
};

// The system's rule for splitting GBK text into characters: a byte above
// 0x7F followed by a byte above 0x7F is one double-byte character; any other
// byte, including a lead byte at the very end, is one single-byte character.
std::vector<GbkChar> splitGbkChars(std::string_view gbk);

// Length of the character that starts at `offset` under the same rule.
inline std::size_t gbkCharLength(std::string_view gbk, std::size_t offset) {
    const auto isHigh = [](char c) { return static_cast<unsigned char>(c) > 0x7F; };
    return offset + 1 < gbk.size() && isHigh(gbk[offset]) && isHigh(gbk[offset + 1]) ? 2 : 1;
}

// The zero-terminated text held in a fixed-size record field, read with the
// field's bound whatever its bytes.
inline std::string fixedField(const char* field, std::size_t capacity) {
    std::size_t n = 0;
    while (n < capacity && field[n] != '\0') ++n;
    return std::string(field, n);
}

// Writes `value` into a fixed-size field, cut to at most `maxBytes` bytes
// (never splitting a double-byte character) and zero-padded.
void setFixedField(char* field, std::size_t capacity, std::string_view value, std::size_t maxBytes);

}  // namespace platform::text
