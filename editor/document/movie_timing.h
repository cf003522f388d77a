#pragma once

// Dialogue timing capture: a film script, one title a line, and for each line
// the frame where it begins and where it ends, recorded while the media plays
// and steps.  The page's state lives here (the line frame table, the lines as
// the list shows them, the selection, the spin edits' values); the main
// window's page mirrors it and forwards its events, handing in the frame to
// record.  As with the karaoke capture, only the record commands and the
// user's own edits of the spin edits write frames.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/movie_frame_file.h"
#include "editor/document/timing_messages.h"

namespace timing {

class MovieTiming {
public:
    MovieTiming();

    // A script text read (ReadTxtClick): its lines replace the table's (frames
    // reset to 0).  At most 2,048 lines of at most 1,024 bytes are taken; a
    // longer line is cut at a character boundary.
    Outcome readScript(const std::vector<std::string>& lines);
    // The user selected a line (0-based).
    void TxtListClick(int line);
    Outcome CopyBeginClick(std::int32_t currentFrame);
    Outcome CopyEndClick(std::int32_t currentFrame);
    // The user changed a spin edit's value.
    void BeginFrameChange(std::int32_t value);
    void EndFrameChange(std::int32_t value);
    FrameFileError readFrameFile(const std::filesystem::path& path);
    platform::Status saveFrameFile(const std::filesystem::path& path) const;

    // What the page shows.  Texts are GBK.
    const std::vector<std::string>& lines() const { return lines_; }  // TxtList
    int selectedLine() const { return selectedLine_; }                // -1: none
    std::string shownLine() const;                                    // TiTle
    std::int32_t begin() const { return begin_; }                     // BeginFrame
    std::int32_t end() const { return end_; }                         // EndFrame
    bool listEnabled() const { return listEnabled_; }

    const MovieFrameTable& table() const { return *table_; }

private:
    MovieFrameRecord* selectedRecord();
    void showFirstLine();

    std::unique_ptr<MovieFrameTable> table_;
    std::vector<std::string> lines_;
    int selectedLine_ = -1;
    std::int32_t begin_ = 0;
    std::int32_t end_ = 0;
    bool listEnabled_ = false;
};

}  // namespace timing
