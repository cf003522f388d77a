#include "platform/avisynth/host_environment.h"

#include <algorithm>
#include <cstring>

namespace platform::avisynth {
namespace {

bool matches(char letter, const AVSValue& value) {
    switch (letter) {
        case 'c':
            return value.IsClip() && value.AsClip();
        case 'i':
            return value.IsInt();
        case 's':
            return value.IsString() && value.AsString();
        default:
            return false;
    }
}

int roundUp(int value, int multiple) { return (value + multiple - 1) / multiple * multiple; }

}  // namespace

void HostEnvironment::AddFunction(const char* name, const char* params, ApplyFunc apply,
                                  void* userData) {
    if (!name || !apply) return;
    functions_[name] = Function{params ? params : "", apply, userData};
}

void HostEnvironment::ThrowError(const char* message) { throw ScriptError(message ? message : ""); }

PVideoFrame HostEnvironment::NewVideoFrame(const VideoInfo& vi, int align) {
    if (align < 1 || (align & (align - 1)) != 0) align = 16;
    const int rowSize = std::max(vi.RowSize(), 0);
    const int height = std::max(vi.height, 0);
    VideoFrame* frame = VideoFrame::Create(rowSize, height, roundUp(std::max(rowSize, 1), align),
                                           std::max(align, 16));
    if (!frame) ThrowError("NewVideoFrame: the clip's picture size is not valid");
    return frame;
}

AVSValue HostEnvironment::invoke(const std::string& name, const std::vector<AVSValue>& args) {
    auto found = functions_.find(name);
    if (found == functions_.end())
        ThrowError(("there is no function named \"" + name + "\"").c_str());
    const Function& function = found->second;
    bool fits = function.params.size() == args.size();
    for (std::size_t i = 0; fits && i < args.size(); ++i)
        fits = matches(function.params[i], args[i]);
    if (!fits) ThrowError(("invalid arguments to function \"" + name + "\"").c_str());
    return function.apply(AVSValue(args.data(), static_cast<int>(args.size())), function.userData,
                          this);
}

Status loadFilter(const std::filesystem::path& path, HostEnvironment& env, LoadedFilter& filter) {
    if (!filter.library.load(path)) return Status::failure(filter.library.error());
    auto* init = filter.library.function<const char*(IScriptEnvironment*)>(kPluginInitName);
    if (!init) {
        filter.library.unload();
        return Status::failure(path.string() + " is not a plug-in: it has no " + kPluginInitName);
    }
    const char* text = init(&env);
    filter.description = text ? text : "";
    return Status::success();
}

SourceClip::SourceClip(std::unique_ptr<clip::FrameSequence> frames, int pixelType, int align)
    : frames_(std::move(frames)), align_(align) {
    vi_.width = frames_->width();
    vi_.height = frames_->height();
    vi_.fpsNumerator = frames_->rateNumerator();
    vi_.fpsDenominator = frames_->rateDenominator();
    vi_.numFrames = frames_->frameCount();
    vi_.pixelType = pixelType;
}

PVideoFrame SourceClip::GetFrame(int n, IScriptEnvironment* env) {
    n = std::clamp(n, 0, std::max(vi_.numFrames - 1, 0));
    const int rowSize = vi_.RowSize();
    PVideoFrame frame =
        VideoFrame::Create(rowSize, vi_.height, roundUp(std::max(rowSize, 1), align_), 16);
    if (!frame) env->ThrowError("source: the clip's picture size is not valid");
    if (!vi_.IsRGB24()) return frame;
    if (!frames_->read(n, picture_))
        env->ThrowError(("source: frame " + std::to_string(n) + " cannot be decoded").c_str());
    std::uint8_t* bits = frame->GetWritePtr();
    for (int y = 0; y < vi_.height; ++y)
        std::memcpy(bits + static_cast<std::ptrdiff_t>(vi_.height - 1 - y) * frame->GetPitch(),
                    picture_.row(y), static_cast<std::size_t>(rowSize));
    return frame;
}

int pixelTypeFromName(const std::string& name) {
    if (name == "rgb24") return VideoInfo::kRgb24;
    if (name == "rgb32") return VideoInfo::kRgb32;
    if (name == "yuy2") return VideoInfo::kYuy2;
    if (name == "yv12") return VideoInfo::kYv12;
    return VideoInfo::kNoVideo;
}

gdi::Bitmap pictureOfFrame(const VideoFrame& frame, const VideoInfo& vi) {
    gdi::Bitmap picture(vi.width, vi.height, gdi::PixelFormat::Bgr24);
    const int rows = std::min(vi.height, frame.GetHeight());
    const auto bytes = static_cast<std::size_t>(std::min(vi.width * 3, frame.GetRowSize()));
    for (int y = 0; y < rows; ++y)
        std::memcpy(picture.row(vi.height - 1 - y),
                    frame.GetReadPtr() + static_cast<std::ptrdiff_t>(y) * frame.GetPitch(), bytes);
    return picture;
}

}  // namespace platform::avisynth
