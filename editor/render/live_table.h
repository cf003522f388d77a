#pragma once

// The live display's table: the logo and every frame record of a title
// document, loaded once when live display is switched on, with what drawing
// them needs: a handle of the picture store that the table owns, and
// working pictures sized for the largest block any record draws.
//
// Everything is checked while loading, so drawing trusts the table: every
// record's picture sides are 0..16384, every block it draws lies inside its
// own title's block of the store, and every title's chain of records ends
// exactly after its frame count.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/picture_record.h"
#include "common/picture_stream.h"
#include "editor/document/title_document.h"
#include "platform/gdi/bitmap.h"

namespace render {

#pragma pack(push, 1)

// One frame of the table: the video frame it is drawn on and its record,
// whose block offsets point into the picture store (the title's block
// offset added to +20, +32, +72, +76, and to +80 unless it is -1).
struct TitleFrameEntry {
    std::int32_t frame;
    common::PicFrameRecord record;
};

#pragma pack(pop)

static_assert(sizeof(TitleFrameEntry) == 92);
static_assert(offsetof(TitleFrameEntry, frame) == 0);
static_assert(offsetof(TitleFrameEntry, record) == 4);

// Entry 0 is unused, so the table holds at most 49,999 frame records.
inline constexpr int kTableEntries = 50000;
inline constexpr int kMostFrameRecords = kTableEntries - 1;

// One title's place in the table and in the store.
struct LiveTitle {
    int firstEntry = 0;  // entry of its first record
    int lastEntry = 0;
    std::int64_t blockOffset = 0;  // its stream in the picture store
    std::int64_t blockSize = 0;
};

// A working picture: room for the largest block of its kind, and which
// store block it holds while its bytes are that block's, unchanged.
struct WorkingPicture {
    std::vector<std::uint8_t> bytes;
    common::PixelBlock held{};
    bool intact = false;

    platform::gdi::ImageView view(const common::PixelBlock& block);
};

class LiveTable {
public:
    LiveTable();  // the entries are allocated here, once
    ~LiveTable();
    LiveTable(const LiveTable&) = delete;
    LiveTable& operator=(const LiveTable&) = delete;

    // InitTiTle: the document's logo (base.Log, when it exists) and the
    // frame records of its titles in frame order.  Shows the load's messages;
    // false when live display must not go on.  A false load leaves the table
    // empty, without logo.
    bool load(const document::TitleDocument& document);
    // Forgets everything and closes the store handle; the entries stay allocated.
    void clear();

    int loaded() const { return loaded_; }
    const TitleFrameEntry& entry(int index) const {
        return entries_[static_cast<std::size_t>(index)];
    }
    const std::vector<LiveTitle>& titles() const { return titles_; }
    // True when every entry's frame is above the one before it.
    bool framesAscending() const { return ascending_; }
    const common::LogoPicture* logo() const { return logo_ ? &*logo_ : nullptr; }
    int storeFd() const { return storeFd_; }

    // The entry of `frame`, or 0.  `hint` is tried first.
    int find(std::int32_t frame, int hint) const;
    // The first entry whose frame is at or after `frame`, or 0.
    int firstFrom(std::int32_t frame) const;
    // The title whose first entry is `index`, or nullptr.
    const LiveTitle* titleStartingAt(int index) const;

    // Reads a store block into a working picture unless it already holds it
    // intact; false when it cannot be read (the picture is then not intact).
    bool ensure(WorkingPicture& picture, const common::PixelBlock& block) const;

    // The working pictures, drawn into by the compositor.
    WorkingPicture image, mask, shadowMask, second;

private:
    bool loadAll(const document::TitleDocument& document);
    bool loadLogo(const document::TitleDocument& document);
    bool loadTitle(const document::IndexEntry& title);

    std::vector<TitleFrameEntry> entries_;
    int loaded_ = 0;
    std::vector<LiveTitle> titles_;
    bool ascending_ = true;
    std::optional<common::LogoPicture> logo_;
    int storeFd_ = -1;
    std::vector<std::uint8_t> recordCache_;  // loading only
    std::vector<common::PicFrameRecord> chain_;
};

}  // namespace render
