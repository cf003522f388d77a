#pragma once

// Karaoke timing capture: a lyric is split into characters, and the user
// records for each character the frame where it starts and where it ends
// while the media plays and steps.  The page's state lives here: the
// character frame table, the lyric lines and the characters of the selected
// line as the lists show them, the selection and the two spin edits' values.
// The main window's page mirrors this state and forwards its events; the
// frame to record is handed in (CurrentFrame).
//
// Selecting a line or a character, and every value this class sets, changes
// no slot: only the record commands and the user's own edits of the spin
// edits (StartChange, EndStartChange) write frames.  So navigating never
// closes a gap the user recorded between two characters, and a file read and
// saved again keeps its bytes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/document/karaoke_frame_file.h"
#include "editor/document/timing_messages.h"

namespace timing {

// Splits a lyric line into characters (the system's GBK rule) stored from
// slot `firstSlot` on with line `lineNumber` and columns from 1; sets the
// count to the last slot used and returns it.  Past slot 10,000 every further
// character is stored into slot 10,000 again, so the count stops at 9,999.
// An empty line stores nothing and leaves the count.  Frames, the trail byte
// of one-byte characters and the reserved bytes are not touched.
std::int32_t Getsize(KaraokeFrameTable& table, std::string_view line, std::int32_t firstSlot,
                     std::int32_t lineNumber);

// The character a slot holds: one or two GBK bytes.
std::string characterOf(const KaraokeFrameRecord& slot);

class KaraokeTiming {
public:
    KaraokeTiming();

    // A lyric text read (ReadTiTleClick): its lines replace the table's
    // characters (frames reset to 0).  At most 10,000 lines are taken.
    Outcome readLyrics(std::vector<std::string> lines);
    // The user selected a line or a character of the selected line (0-based).
    void TiTleTextClick(int line);
    void CharListClick(int column);
    // The record buttons, with the frame to record.
    Outcome SaveStratClick(std::int32_t currentFrame);
    Outcome SaveEndClick(std::int32_t currentFrame);
    // The user changed a spin edit's value.
    Outcome StartChange(std::int32_t value);
    Outcome EndStartChange(std::int32_t value);
    // Reads a .FRA file into the table and rebuilds the lines from it; the
    // table is unchanged on refusal.
    FrameFileError readFrameFile(const std::filesystem::path& path);
    platform::Status saveFrameFile(const std::filesystem::path& path) const;

    // What the page shows.  Texts are GBK.
    const std::vector<std::string>& lines() const { return lines_; }            // TiTleText
    const std::vector<std::string>& characters() const { return characters_; }  // CharList
    int selectedLine() const { return selectedLine_; }                          // -1: none
    int selectedCharacter() const { return selectedCharacter_; }                // -1: none
    const std::string& shownCharacter() const { return shownCharacter_; }       // AChar
    std::int32_t start() const { return start_; }                               // Start
    std::int32_t end() const { return end_; }                                   // EndStart
    bool listsEnabled() const { return listsEnabled_; }

    const KaraokeFrameTable& table() const { return *table_; }

private:
    // The first slot of the selected line and character, 0 when none.
    std::int32_t selectedSlot() const;
    void showSelectedSlot();
    void showCharacter(int column);
    bool selectedLineEmpty() const;

    std::unique_ptr<KaraokeFrameTable> table_;
    std::vector<std::string> lines_;
    std::vector<std::string> characters_;
    int selectedLine_ = -1;
    int selectedCharacter_ = -1;
    std::string shownCharacter_;
    std::int32_t start_ = 0;
    std::int32_t end_ = 0;
    bool listsEnabled_ = false;
};

}  // namespace timing
