#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/handle_table.h"
#include "platform/media/player.h"
#include "platform/status.h"

// Bytes per row of a device-independent bitmap (15 bits are stored in 16).
inline int GetDIBLineSize(int bits, int width) { return platform::gdi::dibLineSize(bits, width); }

// GrabFrames after the "同步取图" command: on turns off; off turns on,
// except for an audio file.
inline bool toggledGrabFrames(bool grabFrames, bool audioMode) { return !grabFrames && !audioMode; }

// The first sample grabber: copies every video sample into the live-grab
// bitmap while grabbing is on, for the plug-ins and the snapshot.  The
// bitmap's own lock (its canvas lock) guards the pixels and the grabbing
// switch; the streaming thread holds it only while copying.
class FrameGrabber {
public:
    explicit FrameGrabber(std::shared_ptr<platform::gdi::SharedBitmap> liveGrab)
        : liveGrab_(std::move(liveGrab)) {}

    // UI thread.
    void setGrabbing(bool on);
    // A copy of the last grabbed frame, taken under the lock.
    platform::gdi::Bitmap copyFrame() const;

    enum class SnapshotResult { Saved, Empty, Failed };
    // Saves the last grabbed frame as a 24-bit BMP: copied under the lock,
    // written outside it.  An empty bitmap writes nothing.
    SnapshotResult saveSnapshot(const std::filesystem::path& path) const;

    // Streaming thread: the grab hook.
    void SampleGrabberBuffer(const platform::gdi::ConstImageView& pixels, std::int64_t time100ns);

private:
    std::shared_ptr<platform::gdi::SharedBitmap> liveGrab_;
    bool grabbing_ = true;  // under liveGrab_->lock
};

// The second sample grabber: hands every video sample, in place, to the live
// compositing entry point before the renderer shows it, inside its own
// critical section.
class TMySampleGrabber {
public:
    // MyEvent: the sample, its length in bytes and its time in seconds.
    using Entry = std::function<void(platform::media::VideoSample& sample, std::size_t lengthBytes,
                                     double sampleSeconds)>;

    explicit TMySampleGrabber(Entry entry) : entry_(std::move(entry)) {}

    // Streaming thread: the composite hook.
    void BufferCB(platform::media::VideoSample& sample);
    // What live compositing shares with the UI thread is guarded by this.
    std::mutex& criticalSection() { return criticalSection_; }

private:
    Entry entry_;
    std::mutex criticalSection_;
};
