#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/gdi/bitmap.h"
#include "platform/status.h"

// The source pictures of the host stand-ins: a clip's frames by number, as
// 24-bit pictures top row first, decoded from a media file or drawn from a
// pattern.
namespace platform::clip {

class FrameSequence {
public:
    virtual ~FrameSequence() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    int frameCount() const { return frameCount_; }
    // Frames per second as a fraction.
    unsigned rateNumerator() const { return rateNumerator_; }
    unsigned rateDenominator() const { return rateDenominator_; }

    // Frame n (0 <= n < frameCount()) into `picture`, which it resizes;
    // false when the frame cannot be had.
    virtual bool read(int n, gdi::Bitmap& picture) = 0;

protected:
    int width_ = 0;
    int height_ = 0;
    int frameCount_ = 0;
    unsigned rateNumerator_ = 25;
    unsigned rateDenominator_ = 1;
};

// The pattern pixel (blue, green, red) at x, y of synthetic frame n: every
// byte depends on the position and the frame, so a test can tell any copy
// mistake from the pixels.
void syntheticPixel(int x, int y, int n, std::uint8_t bgr[3]);

// `frames` pattern pictures of `width` x `height` at 25 frames per second.
std::unique_ptr<FrameSequence> syntheticSequence(int width, int height, int frames);

// The video of a media file, frame-exact (frame n is the one shown at n times
// the frame time).  Empty, with `error` set, when the file has no video.
std::unique_ptr<FrameSequence> openMediaSequence(const std::filesystem::path& path,
                                                 std::string* error);

// A source as the hosts take it on their command line:
// "synthetic:WIDTHxHEIGHT:FRAMES" or the path of a media file.
std::unique_ptr<FrameSequence> openSequence(const std::string& source, std::string* error);

// Parses "synthetic:WIDTHxHEIGHT:FRAMES[:REST]"; false when `source` is not of
// that form.  REST (without its colon) goes to `rest` when given.
bool parseSynthetic(const std::string& source, int* width, int* height, int* frames,
                    std::string* rest = nullptr);

// Where the hosts write frame n: FOLDER/000000.bmp, FOLDER/000001.bmp, ...
std::filesystem::path frameBitmapPath(const std::filesystem::path& folder, int n);

}  // namespace platform::clip
