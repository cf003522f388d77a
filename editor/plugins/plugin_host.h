#pragma once

// The editor's side of a caption plug-in run: the parameters filled from the
// current frame (or the host's frame in host-frame mode), the checks and
// messages before the run, the run itself with the Space hook replaced by the
// empty one, and the result stored in the title document.  UI thread only;
// the plug-in's modal dialog runs inside the run, on this thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/plugin_records.h"
#include "editor/document/title_document.h"
#include "editor/media/media_state.h"
#include "platform/gdi/handle_table.h"

namespace plugins {

// What a run needs of the main window.
class PluginHostWindow {
public:
    virtual ~PluginHostWindow() = default;
    virtual bool liveDisplayOn() const = 0;
    virtual void pausePlayer() = 0;
    // The live display forgets its armed start: no title is drawn while
    // the document changes.
    virtual void clearLiveArmed() = 0;
    // The player's seeking interface exists (a medium is open).
    virtual bool canSeek() const = 0;
    virtual std::int64_t playerPosition100ns() const = 0;
    virtual void showTitlePage() = 0;
    // The document's titles changed: the grid and the listing are refilled.
    virtual void titlesChanged() = 0;
    virtual void setRerunEnabled(bool enabled) = 0;
    // Delivers what the plug-in left queued with the toolkit, before its
    // library is unloaded.
    virtual void deliverPluginEvents() = 0;
};

class PluginHost {
public:
    // `liveGrab` is the grabber's copy of the frame on screen; `frame` the
    // bitmap handed to plug-ins, registered in the shared handle table for
    // the host's lifetime.
    PluginHost(MediaState& media, document::TitleDocument& document, PluginHostWindow& window,
               std::shared_ptr<platform::gdi::SharedBitmap> liveGrab,
               std::shared_ptr<platform::gdi::SharedBitmap> frame);
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // The plug-in grid's double-click on the row of library `fileName`.
    void DLLDblClick(const std::string& fileName);
    // The button that reruns the last plug-in.
    void DOTiTleClick();

    // Fills the parameters from the player and the live grab (or the
    // no-frame parameters) and clears the produced byte.
    void GetVideoInfo();

    const std::string& lastPlugin() const { return lastPlugin_; }
    common::PicPluginInfo& info() { return info_; }
    const common::PicCaptionParams& params() const { return params_; }
    const common::PicCaptionResult& result() const { return result_; }
    platform::gdi::HBITMAP frameHandle() const { return frameHandle_; }
    const std::shared_ptr<platform::gdi::SharedBitmap>& frame() const { return frame_; }

private:
    void hostFrameParameters();
    // The checks on the frame bitmap; false (after the message) when the
    // run must not go on.
    bool frameReady();
    // Pauses, disarms the live titles, fills the parameters and checks the
    // frame: true when the plug-in may run.
    bool prepareRun();
    // Loads and runs the library, stores what it produced; the Space hook
    // is replaced for the whole run and put back on every way out.
    void runPlugin(const std::string& fileName);
    void storeProduced();

    MediaState& media_;
    document::TitleDocument& document_;
    PluginHostWindow& window_;
    std::shared_ptr<platform::gdi::SharedBitmap> liveGrab_;
    std::shared_ptr<platform::gdi::SharedBitmap> frame_;
    platform::gdi::HBITMAP frameHandle_ = 0;

    common::PicPluginInfo info_{};
    common::PicCaptionParams params_{};
    common::PicCaptionResult result_{};
    std::string lastPlugin_;
};

}  // namespace plugins
