/*
 * Loads a whole text file into memory and splits it into lines, handing the result over only once
 * everything has succeeded.
 */
#include "plugins/karaoke/karaoke_text_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace karaoke {

bool readTextLines(const std::string& pathUtf8, std::vector<std::string>& lines) {
    const std::filesystem::path path(pathUtf8);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > static_cast<std::uintmax_t>(kMaxTextFileBytes)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;

    std::vector<std::string> read;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            read.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is emptied before the next line
            // is collected.
            line.clear();
            // Skips the LF of a CR LF pair; without this such a file would get an empty line after
            // each real one.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) read.push_back(std::move(line));
    lines = std::move(read);
    return true;
}

}  // namespace karaoke
