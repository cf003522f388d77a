#pragma once

// The files of one title document share a base name (a full path without
// extension).  New files get the canonical spelling of their extension; an
// existing file is found whatever the case of its name, as documents come
// from a file system where case does not matter.

#include <filesystem>
#include <optional>
#include <string_view>

namespace document {

inline constexpr std::string_view kListingExtension = ".FYX";
inline constexpr std::string_view kIndexExtension = ".QVT";
inline constexpr std::string_view kPictureExtension = ".PIC";
inline constexpr std::string_view kLogoExtension = ".Log";
// The listing on its way into base.FYX, and the picture store being rebuilt.
inline constexpr std::string_view kListingTemporary = "@.txt";
inline constexpr std::string_view kStoreTemporary = "@.$$$";
// The index being rebuilt by an edit; it exists only until the edit is made.
inline constexpr std::string_view kIndexTemporary = "@.Q$$";

// The chosen file name without its extension.
std::filesystem::path baseOf(const std::filesystem::path& chosen);

// base + suffix, spelled as given: the name a new file gets.
std::filesystem::path canonicalName(const std::filesystem::path& base, std::string_view suffix);

// The existing file base + suffix, its name matched without regard to ASCII
// case (an exact match first); nothing when there is none.
std::optional<std::filesystem::path> findExisting(const std::filesystem::path& base,
                                                  std::string_view suffix);

// The existing file if there is one, else the canonical name.
std::filesystem::path existingOrCanonical(const std::filesystem::path& base,
                                          std::string_view suffix);

}  // namespace document
