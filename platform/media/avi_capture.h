#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/media/avi_writer.h"
#include "platform/status.h"

class QTimer;

// Decodes a media file into an uncompressed AVI file (RGB24 video, 16-bit PCM
// sound at the source's rate) on a thread of its own: every video frame the
// decoder gives, once and in presentation order, with the sound interleaved
// frame by frame.
//
// Threads.  Every method is called on the UI thread.  The capture thread
// touches only the writer, its decoders and the atomics below; it ends by
// posting the completion to the UI thread's event loop.
namespace platform::media {

enum class CaptureOutcome {
    Running,
    Finished,   // every frame written, the file complete
    Failed,     // error() tells why; the file is incomplete
    TooLong,    // a limit was reached; the file is incomplete
    Cancelled,  // cancel() was called
};

struct AviCaptureLimits {
    std::int64_t maxFrames = 0;  // 0: none
    int maxSegments = 0;         // RIFF segments (index chunks per stream); 0: none
};

class AviCapture {
public:
    AviCapture();
    ~AviCapture();  // cancels and joins
    AviCapture(const AviCapture&) = delete;
    AviCapture& operator=(const AviCapture&) = delete;

    // Opens `source`, creates `target` and starts the capture thread.  Fails
    // (with nothing started) when the source has no decodable video or the
    // target cannot be created.
    Status start(const std::filesystem::path& source, const std::filesystem::path& target,
                 AviCaptureLimits limits = {}, AviWriterOptions options = {});

    // Called on the UI thread, from its event loop, once the capture thread
    // has ended by itself (not after cancel()); the thread is joined by then.
    void setCompletionHandler(std::function<void()> handler);

    // Stops the capture thread and waits for it.  The target file is left as
    // it stands, closed; the caller removes it.
    void cancel();

    bool running() const { return thread_.joinable(); }
    std::int64_t duration100ns() const { return duration100ns_; }
    // Media time up to which the source is written: the end of the latest
    // frame written.
    std::int64_t position100ns() const { return position100ns_.load(); }
    std::int64_t framesWritten() const { return frames_.load(); }
    // Valid once the thread has ended.
    CaptureOutcome outcome() const { return outcome_.load(); }
    const std::string& error() const { return error_; }

private:
    class Job;
    void finished();

    std::unique_ptr<QTimer> notifier_;  // lives on the UI thread
    std::unique_ptr<Job> job_;
    std::thread thread_;
    std::function<void()> onComplete_;
    unsigned generation_ = 0;                   // of the latest start(); UI thread only
    std::atomic<unsigned> endedGeneration_{0};  // of the latest capture thread to end
    std::int64_t duration100ns_ = 0;
    std::atomic<bool> cancel_{false};
    std::atomic<std::int64_t> position100ns_{0};
    std::atomic<std::int64_t> frames_{0};
    std::atomic<CaptureOutcome> outcome_{CaptureOutcome::Running};
    std::string error_;  // written by the capture thread before it ends
};

}  // namespace platform::media
