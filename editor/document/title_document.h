#pragma once

// A title document: the listing base.FYX, the index base.QVT, the picture
// store base.PIC (and the logo base.Log beside them), their lifecycle and
// the edits that change their titles.
//
// How an edit is written.  Every edit is written through at once; there is
// no save command, so no failed step, no crash and no power loss may leave
// a document that is neither the one before the edit nor the one after it.
// An edit therefore never changes a file in place.  New picture bytes are
// appended to the store (where no record points at them yet) and flushed;
// the new index, the new listing and, for a delete, the rebuilt store are
// written whole beside the old files under names of this program's own
// (document_names.h) and flushed; then they are renamed over the old files:
//
//   insert, move: listing, folder flush, index, folder flush
//   delete:       folder flush, index, folder flush, listing, store, folder flush
//
// The index rename is the edit.  A failure before it removes what was
// written and leaves the document as it was (an insert or move whose index
// cannot be renamed puts the old listing back).  A file system may write
// the changes to a folder in any order unless the folder is flushed, so:
// the flush after the index rename makes the edit itself durable, and for a
// delete comes before the store rename, because the new store must never
// reach the disk while the index rename is lost (the old index's offsets
// would point into the new store).  The flush before the index rename makes
// what the edit needs durable before it is made: the listing with a new
// title's caption (stored nowhere else), or the rebuilt store and the note
// that proves it this program's own (edit_recovery.h), so that a made
// delete can always be finished.  The flush after the store rename
// makes it durable before the note is removed and before later edits
// append to the store.  A delete that stops after its index rename closes
// the document; the next open finishes it from the note.  A listing rename
// that fails or is lost leaves the listing one edit behind or ahead of its
// index; the index alone defines the titles, so the listing is matched to
// it in memory at open (captions kept wherever a block can be matched) and
// written with the next edit.  Nothing is written at open or at close that
// the user did not ask for.
//
// Failures are reported with the editor's message boxes (platform/ui).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/plugin_records.h"
#include "editor/document/file_ops.h"
#include "editor/document/title_index.h"
#include "editor/document/title_listing.h"
#include "platform/files/exclusive_file.h"

namespace document {

// One row of the title grid.
struct TitleRow {
    std::int32_t number = 0;
    std::int32_t startFrame = 0;
    std::int32_t totalFrames = 0;
};

// The largest picture store: its offsets are int32.
inline constexpr std::int64_t kMaxStoreBytes = 0x7FFFFFFF;

class TitleDocument {
public:
    explicit TitleDocument(FileOps& ops = realFileOps()) : ops_(ops) {}
    ~TitleDocument() { closeFiles(); }
    TitleDocument(const TitleDocument&) = delete;
    TitleDocument& operator=(const TitleDocument&) = delete;

    // ---- state -------------------------------------------------------------
    const std::filesystem::path& basePath() const { return base_; }
    bool named() const { return named_; }
    bool filesOpen() const { return filesOpen_; }
    std::int32_t titleCount() const { return filesOpen_ ? index_.titleCount() : 0; }
    const TitleListing& listing() const { return listing_; }
    // The titles in frame order, as the grid shows them.
    std::vector<TitleRow> titles() const;
    // The live index entries in frame order (offsets of their records).
    std::vector<IndexEntry> entries() const {
        return filesOpen_ ? index_.chain() : std::vector<IndexEntry>{};
    }
    // Descriptor of the picture store while the files are open.
    int pictureFd() const { return picture_.fd(); }

    // A new document: named, no files yet.
    void setNamed(const std::filesystem::path& base);
    // Sets the base path without naming a document (a logo-only choice).
    void setBasePath(const std::filesystem::path& base) { base_ = base; }
    // Back to closed: the files (if open) are closed as they are, the
    // listing is emptied.
    void forget();
    void clearListing() { listing_.clear(); }

    // ---- files ---------------------------------------------------------------
    // Creates base.FYX, base.QVT and base.PIC of the named document, each
    // new (never over an existing file) and held without sharing.
    bool CreateFile();
    // Opens the three files of the base path, shared with every reader, and
    // loads the listing and the index.
    bool OpenCaptionFile();
    // Closes the files.  An empty document (one of its three files empty and
    // no title in its index) is discarded, its logo kept; when its store
    // still holds bytes, only after the user agrees.
    void CheckAndSaveFile();

    // ---- titles --------------------------------------------------------------
    // True when start .. start + total - 1 shares a frame with a title.
    bool CheckErrorCaption(std::int32_t start, std::int32_t total) const;
    // Stores a plug-in result: a logo (0 frames) or a new title in frame
    // order.  The caller has opened the files and run the overlap test.
    // False, with a message and the document unchanged, when it fails.
    bool SaveCaptionFile(const common::PicPluginInfo& info, const common::PicCaptionResult& result);

    // How an edit of an existing title ended.
    enum class Edit {
        Done,
        Refused,  // nothing changed (no such title, a bad store)
        Failed,   // a step failed: the edit was undone, or (a delete that could not be
                  // finished) the document is closed and the next open finishes it
    };
    // Deletes title n and rebuilds the picture store without its block.
    Edit deleteTitle(std::int32_t n);
    // Gives title n the start frame `start`; the caller checked the neighbours.
    Edit moveTitle(std::int32_t n, std::int32_t start);

private:
    // A whole new file written beside the one it is to replace.
    struct Replacement {
        std::filesystem::path temporary;
        std::filesystem::path target;
        platform::files::HeldFile file;
    };

    platform::Status prepare(std::string_view suffix, const std::filesystem::path& target,
                             const void* bytes, std::size_t size, Replacement& out);
    platform::Status prepareIndex(const TitleIndex& index, Replacement& out);
    platform::Status prepareListing(const TitleListing& listing, Replacement& out);
    platform::Status commit(Replacement& replacement, platform::files::HeldFile& handle);
    // Writes both files of an edit: the listing first, then the index, whose
    // rename makes the edit take effect, then flushes the folder; a failed
    // index rename puts the old listing back.  The temporaries are removed
    // either way.
    platform::Status replaceListingAndIndex(const TitleListing& listing, const TitleIndex& index);
    // Puts back the listing of before an edit whose index could not be renamed.
    void restoreListing(const TitleListing& listing);
    bool storeLogo(const common::PicCaptionResult& result);
    bool storeTitle(const common::PicPluginInfo& info, const common::PicCaptionResult& result);
    void closeFiles();
    void warn(const std::string& text) const;

    FileOps& ops_;

    std::filesystem::path base_;
    bool named_ = false;
    bool filesOpen_ = false;
    // The files of a document created in this session are held exclusively
    // until it is closed; an opened document's are shared.
    platform::files::Sharing sharing_ = platform::files::Sharing::Shared;
    std::filesystem::path listingPath_, indexPath_, picturePath_;
    platform::files::HeldFile listingFile_, indexFile_, picture_;
    TitleIndex index_;
    TitleListing listing_;
};

}  // namespace document
