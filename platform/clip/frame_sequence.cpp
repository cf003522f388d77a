/*
 * Hands out numbered frames as 24-bit pictures, either computed from a pattern or taken from a
 * media player. openSequence picks the kind by the prefix of the source, and both kinds set the
 * size and frame count of the base class before a caller gets the object. A media read is a seek
 * followed by taking the picture that the grab hook left in grabbed_, so open has to install the
 * hook before the first read. Failures come back as a null pointer or false.
 */
#include "platform/clip/frame_sequence.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <numeric>

#include "platform/media/player.h"

namespace platform::clip {
namespace {

constexpr int kMaxSide = 1 << 14;
// This bound also keeps the int sums of the pattern in range: 29 * 1048575 is about 30 million.
constexpr int kMaxSyntheticFrames = 1 << 20;

class SyntheticSequence : public FrameSequence {
public:
    SyntheticSequence(int width, int height, int frames) {
        width_ = width;
        height_ = height;
        frameCount_ = frames;
    }

    bool read(int n, gdi::Bitmap& picture) override {
        if (n < 0 || n >= frameCount_) return false;
        // A picture of the right shape is reused with its own stride and row order, since row(y)
        // counts from the top in either order.
        if (picture.width() != width_ || picture.height() != height_ ||
            picture.format() != gdi::PixelFormat::Bgr24)
            picture.reset(width_, height_, gdi::PixelFormat::Bgr24);
        for (int y = 0; y < height_; ++y) {
            std::uint8_t* row = picture.row(y);
            for (int x = 0; x < width_; ++x) syntheticPixel(x, y, n, row + 3 * x);
        }
        return true;
    }
};

// Frames from the media graph: frame n is what a seek to n frame times shows.
class MediaSequence : public FrameSequence {
public:
    Status open(const std::filesystem::path& path) {
        if (Status opened = player_.open(path); !opened) return opened;
        if (!player_.hasVideo()) return Status::failure(path.string() + " has no video");
        frameTime100ns_ =
            static_cast<std::int64_t>(std::nearbyint(player_.averageFrameTime100ns()));
        // An average below half a unit rounds to 0, which must not reach the division below.
        if (frameTime100ns_ <= 0)
            return Status::failure("the frame rate of " + path.string() + " is unknown");
        width_ = player_.sourceWidth();
        height_ = player_.sourceHeight();
        // Ten seconds of 400000-unit frames give 100000000 / 400000 = 250; a clip shorter than
        // half a frame still counts as one.
        frameCount_ = static_cast<int>(std::max<std::int64_t>(
            1, static_cast<std::int64_t>(std::nearbyint(
                   static_cast<double>(player_.duration100ns()) / frameTime100ns_))));
        // The rate is 10000000 over the frame time in lowest terms: 400000 gives 25/1, while
        // 333667 shares no factor and gives 10000000/333667.
        const std::int64_t divisor = std::gcd<std::int64_t>(10'000'000, frameTime100ns_);
        rateNumerator_ = static_cast<unsigned>(10'000'000 / divisor);
        rateDenominator_ = static_cast<unsigned>(frameTime100ns_ / divisor);
        // Rows are copied one by one because the stride of the view may differ from the bitmap's.
        // The hook captures this, so the object must stay at its address.
        player_.setGrabHook([this](const gdi::ConstImageView& pixels, std::int64_t) {
            std::lock_guard guard(lock_);
            grabbed_.reset(pixels.width, pixels.height, gdi::PixelFormat::Bgr24);
            for (int y = 0; y < pixels.height; ++y)
                std::memcpy(grabbed_.row(y), pixels.row(y),
                            static_cast<std::size_t>(pixels.width) * 3);
        });
        return Status::success();
    }

    bool read(int n, gdi::Bitmap& picture) override {
        if (n < 0 || n >= frameCount_) return false;
        // The seek runs before the lock is taken: the hook locks the same non-recursive mutex, and
        // a seek waiting for it would deadlock.
        if (!player_.seek(n * frameTime100ns_)) return false;
        std::lock_guard guard(lock_);
        if (grabbed_.empty()) return false;
        std::swap(picture, grabbed_);
        // The swap left the caller's old picture here; uncleared, it would pass for a frame after
        // a seek that delivers nothing.
        grabbed_ = gdi::Bitmap();
        return picture.width() == width_ && picture.height() == height_;
    }

private:
    media::Player player_{media::PlayerOptions{false, 1}};
    std::int64_t frameTime100ns_ = 0;
    std::mutex lock_;
    gdi::Bitmap grabbed_;  // under lock_: the frame the last seek delivered
};

}  // namespace

// The casts keep each sum modulo 256, so frame n + 256 repeats frame n. Pixel (1, 2) of frame 3 is
// 46, 59, 200.
void syntheticPixel(int x, int y, int n, std::uint8_t bgr[3]) {
    bgr[0] = static_cast<std::uint8_t>(x * 7 + n * 13);
    bgr[1] = static_cast<std::uint8_t>(y * 5 + n * 3 + 40);
    bgr[2] = static_cast<std::uint8_t>(x + y * 11 + n * 29 + 90);
}

std::unique_ptr<FrameSequence> syntheticSequence(int width, int height, int frames) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || frames <= 0 ||
        frames > kMaxSyntheticFrames)
        return nullptr;
    return std::make_unique<SyntheticSequence>(width, height, frames);
}

std::unique_ptr<FrameSequence> openMediaSequence(const std::filesystem::path& path,
                                                 std::string* error) {
    auto sequence = std::make_unique<MediaSequence>();
    if (Status opened = sequence->open(path); !opened) {
        if (error) *error = opened.message();
        return nullptr;
    }
    return sequence;
}

bool parseSynthetic(const std::string& source, int* width, int* height, int* frames,
                    std::string* rest) {
    constexpr const char* kPrefix = "synthetic:";
    if (source.rfind(kPrefix, 0) != 0) return false;
    int consumed = 0;
    // %n is not counted in the result, hence 3. For "synthetic:640x480:100:out" consumed is 11 and
    // the tail is ":out". Ranges are not checked here; syntheticSequence does that.
    if (std::sscanf(source.c_str() + std::strlen(kPrefix), "%dx%d:%d%n", width, height, frames,
                    &consumed) != 3)
        return false;
    const char* tail = source.c_str() + std::strlen(kPrefix) + consumed;
    if (*tail != '\0' && *tail != ':') return false;
    if (rest)
        *rest = *tail == ':' ? tail + 1 : "";
    else if (*tail != '\0')
        return false;
    return true;
}

std::unique_ptr<FrameSequence> openSequence(const std::string& source, std::string* error) {
    if (source.rfind("synthetic:", 0) == 0) {
        int width = 0, height = 0, frames = 0;
        std::unique_ptr<FrameSequence> sequence;
        // No rest is passed, so a trailing ":REST" is refused. A source with this prefix is not
        // tried as a file path.
        if (parseSynthetic(source, &width, &height, &frames))
            sequence = syntheticSequence(width, height, frames);
        if (!sequence && error)
            *error = "not a synthetic source (synthetic:WIDTHxHEIGHT:FRAMES): " + source;
        return sequence;
    }
    return openMediaSequence(source, error);
}

std::filesystem::path frameBitmapPath(const std::filesystem::path& folder, int n) {
    char name[32];
    // Six digits are a minimum: frame 1000000 gets seven, and names then no longer sort in frame
    // order.
    std::snprintf(name, sizeof name, "%06d.bmp", n);
    return folder / name;
}

}  // namespace platform::clip
