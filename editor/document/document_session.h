#pragma once

// The editor's commands on its title document, without widgets: New, Open
// and Close, storing a plug-in's result, deleting and moving the selected
// title.  The main window forwards its menu items and buttons here and then
// shows label(), the grid rows and the listing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/plugin_records.h"
#include "editor/document/title_document.h"

namespace document {

// The live title display, which the document commands switch off before a
// document is left.  Empty functions do nothing.
struct LiveTitlesHooks {
    std::function<bool()> isOn;        // live titles are shown
    std::function<void()> switchOff;   // the live-title command, switching them off
    std::function<void()> clearArmed;  // forget the armed start of the live display
};

class DocumentSession {
public:
    explicit DocumentSession(FileOps& ops = realFileOps()) : document_(ops) {}

    TitleDocument& document() { return document_; }
    const TitleDocument& document() const { return document_; }

    // The document label `CaptFile` (UTF-8).
    const std::string& label() const { return label_; }
    // The start-frame box `FrameValue`, as the commands set it.
    std::int64_t frameValue() const { return frameValue_; }

    LiveTitlesHooks live;

    // New document (N4Click, NewTiTleFileClick).
    void newDocument();
    // Open document (N2Click, OpenTiTleFileClick).
    void openDocument();
    // Close command (CloseTiTleFileClick).
    void closeDocument();
    // The window closes: the document is closed without a word.
    void shutDown();

    // The host's store step for a produced result: the files are created at
    // the first title, a title that overlaps another is refused, then the
    // result is stored.  True when it was stored.
    bool storeCaption(const common::PicPluginInfo& info, const common::PicCaptionResult& result);

    // Grid row of the selected title (0 = first title) to its start frame.
    std::optional<std::int32_t> startOfRow(int row) const;
    // Deletes the title of the selected row after asking (DeleteTiTleClick).
    void deleteTitle(int row);
    // Moves the selected row's title to start at `start` (EditWrodClick).
    void moveTitle(int row, std::int64_t start);

private:
    void switchLiveOff();
    bool leaveDocument(bool clearArmed);
    // Saves a named document whose files are open (telling `savedText`) or
    // forgets a named one whose files are not (warning `discardedText`).
    // False when no document is named.
    bool saveOrDiscard(const char* savedText, const char* discardedText);
    void resetView();

    TitleDocument document_;
    std::string label_ = "字幕文件：";
    std::int64_t frameValue_ = 0;
};

}  // namespace document
