/*
 * Builds document file names by appending a suffix to a base path, and finds existing files by
 * trying the exact spelling before scanning the folder.
 */
#include "editor/document/document_names.h"

#include <system_error>

namespace document {

namespace fs = std::filesystem;

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only; the bytes of multibyte characters must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

fs::path baseOf(const fs::path& chosen) {
    fs::path base = chosen;
    // Only the last extension goes: a.b.FYX becomes a.b.
    return base.replace_extension();
}

fs::path canonicalName(const fs::path& base, std::string_view suffix) {
    fs::path name = base;
    // += joins without a separator, unlike /, so show and @.F$$ give show@.F$$.
    name += std::string(suffix);
    return name;
}

std::optional<fs::path> findExisting(const fs::path& base, std::string_view suffix) {
    const fs::path exact = canonicalName(base, suffix);
    if (isFile(exact)) return exact;
    const std::string wanted = exact.filename().string();
    fs::path folder = exact.parent_path();
    // A bare file name has no parent path, and an empty path cannot be iterated.
    if (folder.empty()) folder = ".";
    std::error_code error;
    // An unreadable folder or a failed step ends the scan as not found, without throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (sameIgnoringCase(it->path().filename().string(), wanted) && isFile(it->path()))
            return exact.parent_path() / it->path().filename();
    }
    return std::nullopt;
}

fs::path existingOrCanonical(const fs::path& base, std::string_view suffix) {
    if (auto found = findExisting(base, suffix)) return *found;
    return canonicalName(base, suffix);
}

}  // namespace document
