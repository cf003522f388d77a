#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/avisynth/plugin_interface.h"
#include "platform/clip/frame_sequence.h"
#include "platform/module/module.h"
#include "platform/status.h"

// The host side of the frame server's plug-in interface: a script
// environment that keeps the functions filters add, source clips, and the
// loading of filter libraries.
namespace platform::avisynth {

class HostEnvironment : public IScriptEnvironment {
public:
    void AddFunction(const char* name, const char* params, ApplyFunc apply,
                     void* userData) override;
    [[noreturn]] void ThrowError(const char* message) override;
    PVideoFrame NewVideoFrame(const VideoInfo& vi, int align = 16) override;

    bool hasFunction(const std::string& name) const { return functions_.count(name) != 0; }
    // Calls a script function with `args`, checked against its parameter
    // string first; a missing function, wrong arguments or an error of the
    // function itself throw ScriptError.
    AVSValue invoke(const std::string& name, const std::vector<AVSValue>& args);

private:
    struct Function {
        std::string params;
        ApplyFunc apply;
        void* userData;
    };
    std::map<std::string, Function> functions_;
};

// A filter library loaded and initialised: its init entry has run against
// the environment, and `description` holds the text it answered.
struct LoadedFilter {
    module::Library library;
    std::string description;
};
// Loads the library at `path` and calls its init entry.  A library without
// the entry fails; a script error raised by the entry is thrown.
Status loadFilter(const std::filesystem::path& path, HostEnvironment& env, LoadedFilter& filter);

// A source clip over a frame sequence.  RGB24 frames carry the sequence's
// pictures bottom row first, each in a fresh frame whose pitch is a multiple
// of `align` (so a test can give the source a pitch unlike a filter's); other
// pixel types give zeroed frames.  No sound.
class SourceClip : public IClip {
public:
    SourceClip(std::unique_ptr<clip::FrameSequence> frames, int pixelType = VideoInfo::kRgb24,
               int align = 16);

    PVideoFrame GetFrame(int n, IScriptEnvironment* env) override;
    bool GetParity(int) override { return false; }
    void GetAudio(void*, std::int64_t, std::int64_t, IScriptEnvironment*) override {}
    void SetCacheHints(int, int) override {}
    const VideoInfo& GetVideoInfo() override { return vi_; }

private:
    std::unique_ptr<clip::FrameSequence> frames_;
    VideoInfo vi_;
    int align_;
    gdi::Bitmap picture_;
};

// Pixel type names as the host's command line writes them: rgb24, rgb32,
// yuy2, yv12; kNoVideo for anything else.
int pixelTypeFromName(const std::string& name);

// Frame `frame` of an RGB24 clip of `vi` as a top-down picture.
gdi::Bitmap pictureOfFrame(const VideoFrame& frame, const VideoInfo& vi);

}  // namespace platform::avisynth
