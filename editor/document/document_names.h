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
// The files an edit writes beside the document before renaming them into
// place: the new listing, the new index (which exists only until the edit
// is made) and, for a delete, the rebuilt picture store and the note that
// ties it to its index.  No program but this one uses these names (the
// format's own temporaries base@.txt and base@.$$$ may belong to another
// program's edit, and are never touched), so what the next open finds under
// them is this program's own.
inline constexpr std::string_view kListingTemporary = "@.F$$";
inline constexpr std::string_view kIndexTemporary = "@.Q$$";
inline constexpr std::string_view kStoreTemporary = "@.P$$";
inline constexpr std::string_view kRebuildNote = "@.N$$";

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
