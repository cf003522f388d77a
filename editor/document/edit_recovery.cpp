#include "editor/document/edit_recovery.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <system_error>

#include "editor/document/document_names.h"

namespace document {

namespace fs = std::filesystem;
using platform::files::HeldFile;
using platform::files::Sharing;

namespace {

constexpr char kNoteMagic[8] = {'V', 'L', 'M', 'N', 'S', 'T', 'O', 'R'};

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ULL;
    return hash;
}

bool present(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

std::optional<std::vector<std::uint8_t>> readSmallFile(const fs::path& path, int fd = -1) {
    const bool own = fd < 0;
    if (own) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> out;
    const std::int64_t length = fileLength(fd);
    if (length >= 0 && length <= (std::int64_t{1} << 30)) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
        if (length == 0 || readAt(fd, 0, bytes.data(), bytes.size())) out = std::move(bytes);
    }
    if (own) ::close(fd);
    return out;
}

std::int64_t lengthOf(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

}  // namespace

RebuildNote makeRebuildNote(std::int64_t storeBytes, std::span<const std::uint8_t> index) {
    RebuildNote note{};
    std::memcpy(note.magic, kNoteMagic, sizeof kNoteMagic);
    note.storeBytes = storeBytes;
    note.indexBytes = static_cast<std::int64_t>(index.size());
    note.indexHash = fnv1a(index);
    return note;
}

std::optional<RebuildNote> parseRebuildNote(std::span<const std::uint8_t> bytes) {
    RebuildNote note;
    if (bytes.size() != sizeof note) return std::nullopt;
    std::memcpy(&note, bytes.data(), sizeof note);
    if (std::memcmp(note.magic, kNoteMagic, sizeof kNoteMagic) != 0 || note.storeBytes < 0)
        return std::nullopt;
    return note;
}

bool noteMatchesIndex(const RebuildNote& note, std::span<const std::uint8_t> index) {
    return note.indexBytes == static_cast<std::int64_t>(index.size()) &&
           note.indexHash == fnv1a(index);
}

Recovery recoverInterruptedEdit(FileOps& ops, const fs::path& base, const fs::path& indexPath,
                                const fs::path& picturePath) {
    const fs::path newIndex = canonicalName(base, kIndexTemporary);
    const fs::path newStore = canonicalName(base, kStoreTemporary);
    const fs::path notePath = canonicalName(base, kRebuildNote);
    const fs::path newListing = canonicalName(base, kListingTemporary);
    const bool unmade = present(newIndex), made = present(notePath);
    if (!unmade && !made && !present(newListing)) return Recovery::Clean;

    // Another holder may be in the middle of this very edit: nothing is
    // touched while anyone else has the index open.
    HeldFile hold;
    if (!hold.open(indexPath, Sharing::Exclusive))
        return unmade || made ? Recovery::Locked : Recovery::Clean;

    if (unmade) {
        // The edit was not made: what it wrote goes, its index last, so
        // that an interrupted clean-up is taken for the same again.
        ops.remove(newStore);
        ops.remove(notePath);
        ops.remove(newListing);
        ops.remove(newIndex);
        return Recovery::Clean;
    }
    ops.remove(newListing);
    if (!made) return Recovery::Clean;

    // A made delete.  Without its rebuilt store the note proves nothing
    // (the store is in place) and goes; the rebuilt store goes into place
    // once the note proves it belongs to this index.
    if (present(newStore)) {
        const auto noteBytes = readSmallFile(notePath);
        const auto note = noteBytes ? parseRebuildNote(*noteBytes) : std::nullopt;
        const auto index = readSmallFile(indexPath, hold.fd());
        if (!note || !index || !noteMatchesIndex(*note, *index) ||
            lengthOf(newStore) != note->storeBytes)
            return Recovery::Clean;
        if (!ops.rename(newStore, picturePath)) return Recovery::Failed;
        if (!ops.flushFolder(folderOf(base))) return Recovery::Failed;
    }
    ops.remove(notePath);
    return Recovery::Clean;
}

}  // namespace document
