#pragma once

#include "platform/avisynth/plugin_interface.h"

namespace filters::avisynth {

using platform::avisynth::IScriptEnvironment;
using platform::avisynth::PClip;
using platform::avisynth::PVideoFrame;

inline constexpr const char* kRgb24Required =
    "Velluminar: input to filter must be in RGB24 colourspace";

// The clip Velluminar makes: every frame of the child copied into a new frame
// and handed to the title reader, which paints that frame's titles into it.
// Size, rate, length, pixel type and sound are the child's.
class CaptionOverlayFilter : public platform::avisynth::GenericVideoFilter {
public:
    // Refuses a child that is not RGB24 with a script error (and then loads
    // nothing); else opens the reader's title document for this instance.
    CaptionOverlayFilter(PClip child, IScriptEnvironment* env);

    PVideoFrame GetFrame(int n, IScriptEnvironment* env) override;
};

}  // namespace filters::avisynth
