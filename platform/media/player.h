#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/gdi/bitmap.h"
#include "platform/status.h"

// The filter graph: one media file decoded, paced and shown.
//
// Times are media times: signed 100-ns units counted from the file's first
// frame (the stream's own start time is subtracted, so an .mpg that starts at
// 10 s still starts at 0 here).
//
// Threads.  The player starts every thread it uses: a decoding thread, a
// streaming thread that runs the hooks and the video renderer, and, when there
// is a sound device, an audio thread.  Every Player method is called on the UI
// thread.  The hooks and VideoRenderer::present run on the streaming thread;
// they may take a lock they share with the UI thread, but they never call back
// into the player.  End of stream is posted to the UI thread's event loop.
namespace platform::media {

enum class State { Stopped, Paused, Running };

// A decoded video frame as the hooks see it: BGR24 rows, top row first.
struct VideoSample {
    gdi::ImageView pixels;
    std::int64_t sampleTime100ns = 0;
};

// Runs on the streaming thread for every decoded video frame, in order.
using GrabHook = std::function<void(const gdi::ConstImageView& pixels, std::int64_t time100ns)>;
using CompositeHook = std::function<void(VideoSample& sample)>;

// Where the streaming thread hands each frame it shows.  present() runs on the
// streaming thread; the frame is only valid during the call.
class VideoRenderer {
public:
    virtual ~VideoRenderer() = default;
    virtual void present(const gdi::ConstImageView& frame, std::int64_t time100ns) = 0;
};

struct PlayerOptions {
    // false: never use a sound device; time comes from the system clock.
    bool useAudioDevice = true;
    // Threads of the video decoder; 0: as many as the machine has cores.
    int decoderThreads = 0;
};

class Player {
public:
    explicit Player(PlayerOptions options = {});
    ~Player();  // closes
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Opens a file and ends paused on frame 0, which has passed the hooks and
    // the renderer before open returns.  A file with neither decodable video
    // nor decodable audio fails, leaving the player closed.
    Status open(const std::filesystem::path& path);
    // Stops and joins every thread; afterwards no hook or renderer call runs.
    void close();
    bool isOpen() const;

    bool hasVideo() const;
    bool hasAudio() const;
    int sourceWidth() const;
    int sourceHeight() const;
    // Average time per frame in 100 ns, unrounded; 0 when neither the stream
    // nor the container tells it.
    double averageFrameTime100ns() const;
    std::int64_t duration100ns() const;

    void run();
    void pause();
    // Pauses and rewinds to frame 0 (delivered again).
    void stop();
    State state() const;

    // Playback rate (1.0 normal, 0.5 half speed); sound follows.
    void setRate(double rate);
    double rate() const;
    // Linear volume, 0..10000 (gain = volume / 10000).
    void setVolume(int volume);
    int volume() const;

    // Frame-exact: delivers the frame nearest `time100ns` (decoding from the
    // key frame before it) through the hooks and the renderer before it
    // returns; the position then reads back `time100ns`.  Keeps the state.
    bool seek(std::int64_t time100ns);
    std::int64_t position100ns() const;

    // Hooks and renderer may be changed at any time; a change waits for a
    // frame in delivery to finish, so once it returns the old one is unused.
    void setGrabHook(GrabHook hook);
    void setCompositeHook(CompositeHook hook);
    void setVideoRenderer(VideoRenderer* renderer);  // not owned; nullptr: none

    // Called on the UI thread, from its event loop, when playback reaches the
    // end of the file.
    void setEndOfStreamHandler(std::function<void()> handler);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The frame interval of a file measured from the time stamps of its first
// `maxFrames` decoded video frames, decoded on the calling thread (no event
// loop runs).  A file with fewer frames is measured to its end; nothing with
// under 2 frames.
struct FrameTimeMeasurement {
    int frames = 0;                  // frames counted
    std::int64_t lastTime100ns = 0;  // time of the latest of them
    double mean100ns = 0;            // mean interval between them
};
std::optional<FrameTimeMeasurement> measureFrameTime(const std::filesystem::path& path,
                                                     int maxFrames);

// True when the machine has a sound output device.
bool audioDeviceAvailable();

}  // namespace platform::media
