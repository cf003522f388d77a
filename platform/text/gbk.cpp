#include "platform/text/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::text {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// One iconv conversion descriptor per direction and call: iconv_t is not
// thread-safe and opening one is cheap next to the work done with it.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns false when the input at `in`
    // cannot be converted (EILSEQ or an incomplete sequence at the end).
    bool convert(const char*& in, std::size_t& inLeft, std::string& out) {
        char buffer[1024];
        while (inLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t r = iconv(cd_, const_cast<char**>(&in), &inLeft, &dst, &dstLeft);
            out.append(buffer, dst);
            if (r == static_cast<std::size_t>(-1)) {
                if (errno == E2BIG) continue;
                return false;
            }
        }
        return true;
    }

private:
    iconv_t cd_;
};

std::string convertWithFallback(std::string_view input, const char* to, const char* from,
                                std::string_view replacement, bool utf8Input) {
    Converter converter(to, from);
    std::string out;
    out.reserve(input.size() * 3 / 2);
    if (!converter.valid()) return std::string(input);
    const char* in = input.data();
    std::size_t left = input.size();
    while (left > 0) {
        if (converter.convert(in, left, out)) break;
        // Skip the unconvertible unit: one byte of bad input, or one whole
        // UTF-8 character that the target cannot hold.
        std::size_t skip = 1;
        if (utf8Input) {
            unsigned char lead = static_cast<unsigned char>(*in);
            std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            bool whole = expected <= left;
            for (std::size_t i = 1; whole && i < expected; ++i)
                whole = (static_cast<unsigned char>(in[i]) & 0xC0) == 0x80;
            if (whole) skip = expected;
        }
        out.append(replacement);
        in += skip;
        left -= skip;
    }
    return out;
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    return convertWithFallback(gbk, "UTF-8", "GBK", kReplacementUtf8, false);
}

std::string utf8ToGbk(std::string_view utf8) {
    return convertWithFallback(utf8, "GBK", "UTF-8", "?", true);
}

std::vector<GbkChar> splitGbkChars(std::string_view gbk) {
    std::vector<GbkChar> chars;
    chars.reserve(gbk.size());
    for (std::size_t i = 0; i < gbk.size();) {
        std::size_t n = gbkCharLength(gbk, i);
        chars.push_back({i, n});
        i += n;
    }
    return chars;
}

void setFixedField(char* field, std::size_t capacity, std::string_view value,
                   std::size_t maxBytes) {
    std::memset(field, 0, capacity);
    std::size_t limit = std::min({value.size(), maxBytes, capacity});
    std::size_t n = 0;
    for (std::size_t i = 0; i < value.size();) {
        std::size_t len = gbkCharLength(value, i);
        if (i + len > limit) break;
        i += len;
        n = i;
    }
    std::memcpy(field, value.data(), n);
}

}  // namespace platform::text
