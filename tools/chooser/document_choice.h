#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The chooser's logic: which title document a chosen file names, and the
// registry value that records it for the Ulead side.
namespace chooser {

inline constexpr char kKeyPath[] = "\\Software\\Velluminar";
inline constexpr char kValueName[] = "ForUleadTiTleFile";
inline constexpr char kLabelPrefix[] = "当前Ulead字幕文件为： ";

enum class DocumentKind {
    Complete,  // listing, index and picture store are there
    LogoOnly,  // only the logo is there
    Invalid,   // neither
};

struct Choice {
    DocumentKind kind = DocumentKind::Invalid;
    std::filesystem::path base;  // the chosen file without its extension
    std::string label;           // what the form shows once the choice is stored
};

// Examines the files of the document the chosen file belongs to, their
// names matched without regard to case.  Reads none of them.
Choice examine(const std::filesystem::path& chosen);

// The stored value; nothing when the key does not exist.
std::optional<std::string> storedDocument();

// Stores the base path into the existing key; false when the key does not
// exist or the value cannot be written (the key is never created).
bool storeDocument(const std::filesystem::path& base);

}  // namespace chooser
