// Avelorn: the frame server plug-in that adds the script function Velluminar.
#include "filters/avisynth/caption_overlay_filter.h"

namespace {

using namespace platform::avisynth;

AVSValue createVelluminar(AVSValue args, void*, IScriptEnvironment* env) {
    PClip child = args[0].AsClip();
    if (!child) env->ThrowError("Velluminar: a clip is required");
    return new filters::avisynth::CaptionOverlayFilter(std::move(child), env);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* AvisynthPluginInit2(
    IScriptEnvironment* env) {
    env->AddFunction("Velluminar", "c", createVelluminar, nullptr);
    return "`Velluminar' Velluminar plugin";
}
