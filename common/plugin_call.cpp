/*
 * Loads a caption plug-in and calls its exports by name, turning a missing export into the same
 * answer, 1, as a refusal. runCaptionPlugin makes the full sequence of calls and records each
 * outcome; probeCaptionPlugin stops after the info call.
 */
#include "common/plugin_call.h"

#include "common/plugin_exports.h"

namespace common {

bool CaptionPluginLibrary::load(const std::filesystem::path& path) {
    return library_.load(path, platform::module::Library::Residence::StayMapped);
}

bool CaptionPluginLibrary::isPlugin() const {
    return library_.symbol(kGetPluginInfoName) != nullptr;
}

std::int32_t CaptionPluginLibrary::getPluginInfo(PicPluginInfo& info) const {
    // A record of another size is not the interface's: no plug-in gets to
    // write into it.
    if (info.size != kPluginInfoSize) return 1;
    auto* call = library_.function<GetPluginInfoFunction>(kGetPluginInfoName);
    return call ? call(&info) : 1;
}

std::int32_t CaptionPluginLibrary::getCaption(const PicCaptionParams& params,
                                              PicCaptionResult& result) const {
    auto* call = library_.function<GetCaptionFunction>(kGetCaptionName);
    return call ? call(&params, &result) : 1;
}

std::int32_t CaptionPluginLibrary::closeForm() const {
    auto* call = library_.function<CloseFormFunction>(kCloseFormName);
    return call ? call() : 1;
}

PluginRun runCaptionPlugin(const std::filesystem::path& path, PicPluginInfo& info,
                           const PicCaptionParams& params, PicCaptionResult& result,
                           const PluginRunHooks& hooks) {
    PluginRun run;
    CaptionPluginLibrary library;
    if (!library.load(path)) return run;
    run.loaded = true;
    // A failed info call is noted and reported, but the caption call still follows.
    run.infoFailed = library.getPluginInfo(info) != 0;
    if (run.infoFailed && hooks.infoFailed) hooks.infoFailed();
    // Clears a 1 left from an earlier run, which would otherwise pass for a new stream.
    result.produced = 0;
    run.captionFailed = library.getCaption(params, result) != 0;
    // The form is closed just after a caption call that returned 0; otherwise closeFailed stays
    // false.
    if (!run.captionFailed) run.closeFailed = library.closeForm() != 0;
    run.produced = !run.captionFailed && !run.closeFailed && result.produced == 1;
    // Runs after failed calls too, while the library is still loaded.
    if (hooks.beforeUnload) hooks.beforeUnload();
    library.unload();
    return run;
}

bool probeCaptionPlugin(const std::filesystem::path& path, PicPluginInfo& info) {
    CaptionPluginLibrary library;
    if (!library.load(path)) return false;
    return library.isPlugin() && library.getPluginInfo(info) == 0;
}

}  // namespace common
