#pragma once

// The host's side of the calling protocol: one plug-in library loaded by
// path, its exports bound by name.  UI thread only; the plug-in's dialog runs
// modally inside getCaption.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "common/plugin_records.h"
#include "platform/module/module.h"

namespace common {

class CaptionPluginLibrary {
public:
    // False (with error()) when the library cannot be loaded.  A plug-in's
    // code stays mapped after unloading: its dialog may leave things with
    // the toolkit (style data, posted events) that outlive the call.
    bool load(const std::filesystem::path& path);
    bool loaded() const { return library_.loaded(); }
    const std::string& error() const { return library_.error(); }
    void unload() { library_.unload(); }

    // A library without PICGetPluginInfo is no plug-in.
    bool isPlugin() const;

    // The export's answer; 1 when the library does not export it, and,
    // without calling it, when `info.size` is not 520 (`info` stays as it is).
    std::int32_t getPluginInfo(PicPluginInfo& info) const;
    std::int32_t getCaption(const PicCaptionParams& params, PicCaptionResult& result) const;
    std::int32_t closeForm() const;

private:
    platform::module::Library library_;
};

// How one plug-in run went, in the order the host reports failures.
struct PluginRun {
    bool loaded = false;         // false: the library could not be loaded, nothing was called
    bool infoFailed = false;     // PICGetPluginInfo missing or not 0; the run went on
    bool captionFailed = false;  // PICGetCaption missing or not 0; PICCloseForm was not called
    bool closeFailed = false;    // PICCloseForm missing or not 0
    // The result may be read: every call succeeded and the plug-in produced a stream.
    bool produced = false;
};

// What the host does at two points of a run.  Empty functions do nothing.
struct PluginRunHooks {
    // PICGetPluginInfo failed: reported before the dialog opens.
    std::function<void()> infoFailed;
    // The calls are over and the library is about to be unloaded: the host
    // delivers whatever the plug-in left queued.
    std::function<void()> beforeUnload;
};

// One run as the host makes it: load, PICGetPluginInfo, clear the produced
// byte, PICGetCaption, only after a 0 PICCloseForm, unload.  `info.size`
// must already be set.
PluginRun runCaptionPlugin(const std::filesystem::path& library, PicPluginInfo& info,
                           const PicCaptionParams& params, PicCaptionResult& result,
                           const PluginRunHooks& hooks = {});

// The listing scan: load, PICGetPluginInfo only, unload.  True when the
// library is a plug-in that answered 0.
bool probeCaptionPlugin(const std::filesystem::path& library, PicPluginInfo& info);

}  // namespace common
