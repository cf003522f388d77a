#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

// The frame server's 2.5 plug-in interface, as far as the filters here use it:
// clip information, reference-counted frames, clips, script values and the
// script environment.  A filter library and its host both compile this header;
// the out-of-line parts (frames, values, the script error) live in the
// platform library, so both sides share one copy of each.
//
// Packed RGB frames are stored bottom row first: GetReadPtr() addresses the
// bottom picture row, and each GetPitch() bytes further lies the row above.
namespace platform::avisynth {

inline constexpr int kInterfaceVersion = 2;

// The name of the entry every filter library exports.  It takes the script
// environment and answers a text naming the plug-in.
inline constexpr const char* kPluginInitName = "AvisynthPluginInit2";

class IScriptEnvironment;

// What a clip holds: picture size, rate, length, pixel type and sound.
struct VideoInfo {
    enum PixelType : int { kNoVideo = 0, kRgb24, kRgb32, kYuy2, kYv12 };

    int width = 0;
    int height = 0;
    unsigned fpsNumerator = 0;
    unsigned fpsDenominator = 1;
    int numFrames = 0;
    int pixelType = kNoVideo;
    int audioSamplesPerSecond = 0;  // 0: no sound
    int audioSampleType = 0;
    std::int64_t numAudioSamples = 0;
    int audioChannels = 0;

    bool HasVideo() const { return width > 0 && height > 0 && pixelType != kNoVideo; }
    bool IsRGB24() const { return pixelType == kRgb24; }
    // Bytes per pixel of the (first) plane; YV12 counts its luma plane.
    int BytesPerPixel() const;
    int RowSize() const { return width * BytesPerPixel(); }
    bool operator==(const VideoInfo&) const = default;
};

// An intrusive reference to a counted object (a clip or a frame).
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : object_(object) {  // NOLINT: converts like a plain pointer
        if (object_) object_->AddRef();
    }
    Ref(const Ref& other) : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() {
        if (object_) object_->Release();
    }

    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

// One picture: `height` rows of `rowSize` bytes, `pitch` bytes apart.
// Only the sole holder of a frame may write into it.
class VideoFrame {
public:
    // A zeroed frame whose buffer starts at a multiple of `align` bytes.
    static VideoFrame* Create(int rowSize, int height, int pitch, int align);
    VideoFrame(const VideoFrame&) = delete;
    VideoFrame& operator=(const VideoFrame&) = delete;

    int GetPitch() const { return pitch_; }
    int GetRowSize() const { return rowSize_; }
    int GetHeight() const { return height_; }
    const std::uint8_t* GetReadPtr() const { return bits_; }
    // nullptr while anyone else holds the frame.
    std::uint8_t* GetWritePtr() const { return IsWritable() ? bits_ : nullptr; }
    bool IsWritable() const { return refs_.load(std::memory_order_acquire) == 1; }

    void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release();

private:
    VideoFrame(int rowSize, int height, int pitch, int align, std::uint8_t* bits)
        : rowSize_(rowSize), height_(height), pitch_(pitch), align_(align), bits_(bits) {}
    ~VideoFrame();

    std::atomic<int> refs_{0};
    int rowSize_;
    int height_;
    int pitch_;
    int align_;
    std::uint8_t* bits_;
};
using PVideoFrame = Ref<VideoFrame>;

// A clip: frames by number, sound by sample.  The slots come in this order.
class IClip {
public:
    IClip() = default;
    IClip(const IClip&) = delete;
    IClip& operator=(const IClip&) = delete;

    virtual int GetVersion() { return kInterfaceVersion; }
    virtual PVideoFrame GetFrame(int n, IScriptEnvironment* env) = 0;
    virtual bool GetParity(int n) = 0;
    virtual void GetAudio(void* buffer, std::int64_t start, std::int64_t count,
                          IScriptEnvironment* env) = 0;
    virtual void SetCacheHints(int hints, int frameRange) = 0;
    virtual const VideoInfo& GetVideoInfo() = 0;
    virtual ~IClip() = default;

    void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

private:
    std::atomic<int> refs_{0};
};
using PClip = Ref<IClip>;

// A script value: nothing, a clip, an integer, a text or an array of values.
// Texts and arrays are not owned: they live as long as whoever made them says.
class AVSValue {
public:
    AVSValue() = default;
    AVSValue(IClip* clip) : AVSValue(PClip(clip)) {}                     // NOLINT
    AVSValue(const PClip& clip) : type_(Type::kClip), clip_(clip) {}     // NOLINT
    AVSValue(int value) : type_(Type::kInt), int_(value) {}              // NOLINT
    AVSValue(const char* text) : type_(Type::kString), string_(text) {}  // NOLINT
    AVSValue(const AVSValue* elements, int count)
        : type_(Type::kArray), int_(count), array_(elements) {}

    bool Defined() const { return type_ != Type::kVoid; }
    bool IsClip() const { return type_ == Type::kClip; }
    bool IsInt() const { return type_ == Type::kInt; }
    bool IsString() const { return type_ == Type::kString; }
    bool IsArray() const { return type_ == Type::kArray; }

    // The value as that type; an empty clip, 0 or nullptr when it is not one.
    PClip AsClip() const { return IsClip() ? clip_ : PClip(); }
    int AsInt() const { return IsInt() ? int_ : 0; }
    const char* AsString() const { return IsString() ? string_ : nullptr; }

    // An array's size; a single value counts as an array of itself.
    int ArraySize() const { return IsArray() ? int_ : 1; }
    // Element `index`; a value that is not there reads as nothing.
    const AVSValue& operator[](int index) const;

private:
    enum class Type : char { kVoid, kClip, kInt, kString, kArray };
    Type type_ = Type::kVoid;
    PClip clip_;
    int int_ = 0;  // the integer, or an array's size
    const char* string_ = nullptr;
    const AVSValue* array_ = nullptr;
};

// The error a script stops with.  Thrown by IScriptEnvironment::ThrowError
// and caught by the host, across library boundaries.
class ScriptError : public std::exception {
public:
    explicit ScriptError(std::string message) : message_(std::move(message)) {}
    ~ScriptError() override;
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// What a script function's create function is called with: its arguments (an
// array in the order of its parameter string), the user data it was added
// with, and the environment.
using ApplyFunc = AVSValue (*)(AVSValue args, void* userData, IScriptEnvironment* env);

// The host's side, as a filter sees it.
class IScriptEnvironment {
public:
    virtual ~IScriptEnvironment() = default;
    // Adds a script function; `params` has one letter per argument
    // (c clip, i integer, s text).
    virtual void AddFunction(const char* name, const char* params, ApplyFunc apply,
                             void* userData) = 0;
    // Stops the script with `message`: throws ScriptError.
    [[noreturn]] virtual void ThrowError(const char* message) = 0;
    // A writable frame for a clip of `vi`, its pitch a multiple of `align`.
    virtual PVideoFrame NewVideoFrame(const VideoInfo& vi, int align = 16) = 0;
};

// A filter with one child clip: every slot is passed to the child or answered
// from the copy of its VideoInfo, so a filter overrides only what it changes.
class GenericVideoFilter : public IClip {
public:
    explicit GenericVideoFilter(PClip child) : child_(std::move(child)) {
        vi_ = child_->GetVideoInfo();
    }

    PVideoFrame GetFrame(int n, IScriptEnvironment* env) override {
        return child_->GetFrame(n, env);
    }
    bool GetParity(int n) override { return child_->GetParity(n); }
    void GetAudio(void* buffer, std::int64_t start, std::int64_t count,
                  IScriptEnvironment* env) override {
        child_->GetAudio(buffer, start, count, env);
    }
    void SetCacheHints(int hints, int frameRange) override {
        child_->SetCacheHints(hints, frameRange);
    }
    const VideoInfo& GetVideoInfo() override { return vi_; }

protected:
    PClip child_;
    VideoInfo vi_;
};

}  // namespace platform::avisynth
