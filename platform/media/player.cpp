#include "platform/media/player.h"

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/audio_output.h"
#include "platform/media/bgr_converter.h"
#include "platform/media/frame_source.h"
#include "platform/media/media_file.h"
#include "platform/media/playback_clock.h"

namespace platform::media {
namespace {

constexpr std::size_t kQueueDepth = 4;  // decoded frames ahead of the streaming thread
// A seek that takes longer is cancelled and has failed.
constexpr auto kSeekTimeout = std::chrono::seconds(10);
constexpr std::int64_t kLongestPacingWait100ns = 500'000;  // re-read the clock at least every 50 ms

}  // namespace

class Player::Impl {
public:
    explicit Impl(PlayerOptions options) : options_(options) {
        endTimer_.setSingleShot(true);
        endTimer_.setInterval(0);
        QObject::connect(&endTimer_, &QTimer::timeout, [this] { onEndOfStream(); });
    }
    ~Impl() { close(); }

    Status open(const std::filesystem::path& path);
    void close();
    bool seek(std::int64_t time100ns);
    void run();
    void pause();
    std::int64_t position() const;

    // Set by open, fixed while open; UI thread.
    PlayerOptions options_;
    bool open_ = false;
    MediaInfo info_;
    std::unique_ptr<MediaFile> videoFile_;
    std::unique_ptr<FrameSource> source_;  // decoding thread once it runs
    std::unique_ptr<AudioOutput> audio_;
    PlaybackClock clock_;

    // UI thread only.
    State state_ = State::Stopped;
    std::atomic<double> rate_{1.0};  // also read by the streaming thread
    int volume_ = 10000;
    std::function<void()> endHandler_;
    std::atomic<int> session_{0};  // counts closes, so a late end of a closed file is ignored
    // The streaming thread starts it by a queued call by name (so nothing it
    // allocates crosses threads); it fires on the UI thread.
    QTimer endTimer_;
    std::atomic<int> endedSession_{-1};
    void onEndOfStream();

    // Streaming thread's outlets; under hookLock_, which the streaming thread
    // holds while a frame passes the hooks or the renderer.
    std::mutex hookLock_;
    GrabHook grab_;
    CompositeHook composite_;
    VideoRenderer* renderer_ = nullptr;

private:
    struct Queued {
        FramePtr frame;
        std::uint64_t generation;
        bool target;  // the answer to a seek: delivered even while paused
    };

    void decodeLoop();
    void streamLoop();
    void deliver(Queued item, std::unique_lock<std::mutex>& lock);
    void showAgain(std::unique_lock<std::mutex>& lock);
    std::int64_t endTime100ns() const;
    std::int64_t frameTime100ns() const {
        return info_.averageFrameTime100ns > 0
                   ? static_cast<std::int64_t>(info_.averageFrameTime100ns)
                   : 400'000;
    }

    // Shared by the UI, decoding and streaming threads; under lock_.
    std::mutex lock_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::atomic<std::uint64_t> generation_{0};  // bumped by every seek; older frames are dropped
    std::optional<std::int64_t> seekRequest_;
    std::uint64_t deliveredGeneration_ = 0;
    std::uint64_t foundGeneration_ = 0;  // the newest seek whose frame was delivered
    std::int64_t shown100ns_ = 0;        // time of the frame the hooks and the renderer had last
    std::deque<Queued> queue_;
    bool decoderEnded_ = false;  // nothing follows the queue in this generation
    bool playing_ = false;
    bool endPosted_ = false;
    bool lastShown_ = true;    // the previous frame reached the renderer
    bool inDelivery_ = false;  // the streaming thread is passing a frame to the hooks
    std::atomic<bool> stopping_{false};
    std::atomic<bool> playingNow_{false};  // playing_, for the decoding thread's idle work

    std::thread decoder_;
    std::thread streamer_;
    BgrConverter converter_;  // streaming thread only
};

Status Player::Impl::open(const std::filesystem::path& path) {
    close();
    // Every file starts at normal speed, whatever the last one played at.
    rate_ = 1.0;
    auto file = std::make_unique<MediaFile>();
    Status opened = file->open(path, MediaFile::Purpose::Video, options_.decoderThreads);
    info_ = file->info();
    bool video = opened.ok();
    if (video) {
        // Decoding frame 0 here proves the video decodes; it stays cached.
        source_ = std::make_unique<FrameSource>(*file);
        video = source_->seekTo(0) != nullptr;
        // The second reader for decoding the frames before the cached run.
        source_->setReaderBehind([path, threads = options_.decoderThreads,
                                  timeline = file->timeline()]() -> std::unique_ptr<MediaFile> {
            auto behind = std::make_unique<MediaFile>();
            if (!behind->open(path, MediaFile::Purpose::Video, threads, timeline)) return nullptr;
            return behind;
        });
    }
    if (video) {
        videoFile_ = std::move(file);
    } else {
        source_.reset();
        info_.hasVideo = false;
        info_.width = info_.height = 0;
        info_.averageFrameTime100ns = 0;
    }
    // The sound counts time as the picture does.
    std::shared_ptr<const MediaTimeline> timeline = video ? videoFile_->timeline() : nullptr;
    if (info_.hasAudio) {
        MediaFile sound;
        std::int64_t first100ns;
        info_.hasAudio = sound.open(path, MediaFile::Purpose::Audio, 1, timeline).ok() &&
                         sound.readAudioFrame(&first100ns) != nullptr;
        if (!video && info_.hasAudio) {
            info_.duration100ns = sound.info().duration100ns;
            timeline = sound.timeline();
        }
    }
    if (!video && !info_.hasAudio) {
        info_ = {};
        return Status::failure("neither video nor sound of " + path.string() + " can be decoded");
    }
    if (info_.hasAudio && options_.useAudioDevice)
        audio_ = AudioOutput::create(path, volume_, timeline);
    clock_.setAudioPosition(audio_ ? &audio_->position() : nullptr);
    clock_.hold(0);

    quit_ = false;
    stopping_ = false;
    generation_ = 0;
    deliveredGeneration_ = 0;
    foundGeneration_ = 0;
    shown100ns_ = 0;
    seekRequest_.reset();
    queue_.clear();
    decoderEnded_ = !video;
    playing_ = false;
    playingNow_ = false;
    endPosted_ = false;
    if (video) decoder_ = std::thread([this] { decodeLoop(); });
    streamer_ = std::thread([this] { streamLoop(); });
    open_ = true;
    state_ = State::Paused;
    if (!seek(0)) {
        close();
        return Status::failure("the first frame of " + path.string() + " did not arrive");
    }
    return Status::success();
}

void Player::Impl::close() {
    if (decoder_.joinable() || streamer_.joinable()) {
        {
            std::lock_guard guard(lock_);
            quit_ = true;
            stopping_ = true;
        }
        wake_.notify_all();
        if (decoder_.joinable()) decoder_.join();
        if (streamer_.joinable()) streamer_.join();
    }
    audio_.reset();
    clock_.setAudioPosition(nullptr);
    clock_.hold(0);
    queue_.clear();
    source_.reset();
    videoFile_.reset();
    info_ = {};
    if (open_) ++session_;
    open_ = false;
    state_ = State::Stopped;
}

// Blocks until the frame is delivered, at most kSeekTimeout.  A seek that
// fails (nothing decodable there, or too slow) is cancelled and leaves the
// position on the frame that is on screen.
bool Player::Impl::seek(std::int64_t time100ns) {
    if (!open_) return false;
    time100ns =
        std::clamp<std::int64_t>(time100ns, 0, std::max<std::int64_t>(info_.duration100ns, 0));
    bool found = true;
    std::int64_t shown100ns = time100ns;
    {
        std::unique_lock lock(lock_);
        std::uint64_t generation = ++generation_;
        queue_.clear();
        endPosted_ = false;
        if (info_.hasVideo) {
            seekRequest_ = time100ns;
            decoderEnded_ = false;
            wake_.notify_all();
            bool answered = wake_.wait_for(lock, kSeekTimeout, [&] {
                return deliveredGeneration_ >= generation || quit_;
            }) && !quit_;
            found = answered && foundGeneration_ >= generation;
            if (!answered) {
                ++generation_;  // the decoding thread drops the seek
                seekRequest_.reset();
                wake_.notify_all();
            }
            if (!found) shown100ns = shown100ns_;
        } else {
            deliveredGeneration_ = generation;
        }
    }
    if (state_ == State::Running) {
        clock_.start(shown100ns, rate_);
        if (audio_) audio_->start(shown100ns, rate_);
    } else {
        clock_.hold(shown100ns);
    }
    return found;
}

void Player::Impl::run() {
    if (!open_ || state_ == State::Running) return;
    std::int64_t from100ns = position();
    state_ = State::Running;
    clock_.start(from100ns, rate_);
    if (audio_) audio_->start(from100ns, rate_);
    {
        std::lock_guard guard(lock_);
        playing_ = true;
        playingNow_ = true;
        endPosted_ = false;
    }
    wake_.notify_all();
}

void Player::Impl::pause() {
    if (!open_) return;
    if (state_ == State::Running) {
        std::int64_t at100ns = position();
        if (audio_) audio_->pause();
        clock_.hold(at100ns);
        std::unique_lock lock(lock_);
        playing_ = false;
        playingNow_ = false;
        wake_.notify_all();
        // Once paused, the grab copy and the screen hold the same frame: a
        // frame in delivery finishes, a late one that was not shown is.
        wake_.wait(lock, [&] { return quit_ || (!inDelivery_ && lastShown_); });
    }
    state_ = State::Paused;
}

std::int64_t Player::Impl::position() const {
    return std::clamp<std::int64_t>(clock_.now100ns(), 0,
                                    std::max<std::int64_t>(info_.duration100ns, 0));
}

void Player::Impl::onEndOfStream() {
    if (endedSession_.exchange(-1) != session_ || !open_) return;
    pause();
    clock_.hold(info_.duration100ns);
    if (endHandler_) endHandler_();
}

std::int64_t Player::Impl::endTime100ns() const { return info_.duration100ns; }

// Decoding thread: answers seeks and keeps a few frames decoded ahead.
void Player::Impl::decodeLoop() {
    std::unique_lock lock(lock_);
    for (;;) {
        // Paused, one frame ahead is enough (a step forward finds it), and a
        // new seek does not wait behind a deeper queue being filled.
        const auto framesWanted = [&] {
            return !decoderEnded_ && queue_.size() < (playing_ ? kQueueDepth : 1);
        };
        wake_.wait(lock, [&] {
            return quit_ || seekRequest_ || framesWanted() ||
                   (!playing_ && source_->canExtendBackward());
        });
        if (quit_) return;
        std::uint64_t generation = generation_;
        if (!seekRequest_ && !framesWanted()) {
            // Paused with nothing else to do: the frames before the run.
            lock.unlock();
            source_->extendBackward([&] {
                return stopping_.load() || playingNow_.load() || generation_.load() != generation;
            });
            lock.lock();
            continue;
        }
        if (seekRequest_) {
            std::int64_t target100ns = *seekRequest_;
            seekRequest_.reset();
            lock.unlock();
            FramePtr frame = source_->seekTo(
                target100ns, [&] { return stopping_.load() || generation_.load() != generation; });
            lock.lock();
            if (generation != generation_) continue;  // a newer seek came in meanwhile
            queue_.clear();
            if (frame) {
                queue_.push_back({std::move(frame), generation, true});
            } else {
                decoderEnded_ = true;
                deliveredGeneration_ = generation;  // nothing to show; the seek still ends
            }
            wake_.notify_all();
            continue;
        }
        lock.unlock();
        FramePtr frame = source_->next();
        lock.lock();
        if (generation != generation_) continue;
        if (frame)
            queue_.push_back({std::move(frame), generation, false});
        else
            decoderEnded_ = true;
        wake_.notify_all();
    }
}

// Streaming thread: every frame passes grab, then composite, then goes to
// the renderer when it is due.  Posts the end of the stream.
void Player::Impl::streamLoop() {
    std::unique_lock lock(lock_);
    for (;;) {
        if (quit_) return;
        if (!playing_ && !lastShown_) {
            showAgain(lock);
            continue;
        }
        while (!queue_.empty() && queue_.front().generation != generation_) queue_.pop_front();
        if (!queue_.empty() && (queue_.front().target || playing_)) {
            Queued item = std::move(queue_.front());
            queue_.pop_front();
            wake_.notify_all();  // room for the decoder
            deliver(std::move(item), lock);
            continue;
        }
        if (playing_ && queue_.empty() && decoderEnded_ && !endPosted_) {
            std::int64_t left100ns = endTime100ns() - clock_.now100ns();
            if (left100ns <= 0) {
                endPosted_ = true;
                endedSession_ = session_.load();
                QMetaObject::invokeMethod(&endTimer_, "start", Qt::QueuedConnection);
                continue;
            }
            wake_.wait_for(
                lock, std::chrono::microseconds(std::min(left100ns, kLongestPacingWait100ns) / 10));
            continue;
        }
        wake_.wait(lock);
    }
}

// A frame passes the grab hook, the composite hook and the renderer
// together, when it is due: what the plug-ins and the snapshot get is always
// the frame on screen, also after a pause.  A seek's frame goes at once.
void Player::Impl::deliver(Queued item, std::unique_lock<std::mutex>& lock) {
    const std::int64_t time100ns = item.frame->time100ns;
    bool show = true;
    if (!item.target) {
        // Wait until the frame is due; a seek or close drops it.  A pause
        // puts it back: the stream loop may first have to show the frame
        // before it, which the converter still holds (so this one is
        // converted only once it is due).
        for (;;) {
            if (quit_ || item.generation != generation_) return;
            if (!playing_) {
                queue_.push_front(std::move(item));
                return;
            }
            std::int64_t early100ns = time100ns - clock_.now100ns();
            if (early100ns <= 0) break;
            auto wait100ns =
                static_cast<std::int64_t>(std::min(early100ns, kLongestPacingWait100ns) / rate_);
            wake_.wait_for(lock,
                           std::chrono::microseconds(std::max<std::int64_t>(wait100ns / 10, 1)));
        }
        // A late frame is not shown, unless the one before was not shown either.
        bool late = clock_.now100ns() - time100ns > frameTime100ns();
        show = !(late && lastShown_);
        lastShown_ = show;
    }
    shown100ns_ = time100ns;
    inDelivery_ = true;
    lock.unlock();
    gdi::ImageView pixels = converter_.convert(item.frame->frame);
    {
        std::lock_guard hooks(hookLock_);
        if (!pixels.empty()) {
            if (grab_) grab_(pixels, time100ns);
            if (composite_) {
                VideoSample sample{pixels, time100ns};
                composite_(sample);
            }
            if (show && renderer_ != nullptr) renderer_->present(pixels, time100ns);
        }
    }
    lock.lock();
    inDelivery_ = false;
    if (item.target) {
        deliveredGeneration_ = std::max(deliveredGeneration_, item.generation);
        if (!pixels.empty()) foundGeneration_ = std::max(foundGeneration_, item.generation);
        lastShown_ = true;
    }
    wake_.notify_all();
}

// The last frame passed the hooks but was dropped as late: on a pause the
// renderer gets it after all (it is still in the converter's buffer, as the
// composite hook left it).
void Player::Impl::showAgain(std::unique_lock<std::mutex>& lock) {
    inDelivery_ = true;
    lock.unlock();
    {
        std::lock_guard hooks(hookLock_);
        gdi::ImageView pixels = converter_.last();
        if (renderer_ != nullptr && !pixels.empty()) renderer_->present(pixels, shown100ns_);
    }
    lock.lock();
    inDelivery_ = false;
    lastShown_ = true;
    wake_.notify_all();
}

Player::Player(PlayerOptions options) : impl_(std::make_unique<Impl>(options)) {}
Player::~Player() = default;

Status Player::open(const std::filesystem::path& path) { return impl_->open(path); }
void Player::close() { impl_->close(); }
bool Player::isOpen() const { return impl_->open_; }
bool Player::hasVideo() const { return impl_->info_.hasVideo; }
bool Player::hasAudio() const { return impl_->info_.hasAudio; }
int Player::sourceWidth() const { return impl_->info_.width; }
int Player::sourceHeight() const { return impl_->info_.height; }
double Player::averageFrameTime100ns() const { return impl_->info_.averageFrameTime100ns; }
std::int64_t Player::duration100ns() const { return impl_->info_.duration100ns; }

void Player::run() { impl_->run(); }
void Player::pause() { impl_->pause(); }
void Player::stop() {
    impl_->pause();
    impl_->seek(0);
    if (impl_->open_) impl_->state_ = State::Stopped;
}
State Player::state() const { return impl_->state_; }

void Player::setRate(double rate) {
    if (!(rate > 0)) return;
    bool running = impl_->state_ == State::Running;
    std::int64_t at100ns = impl_->position();
    impl_->rate_ = rate;
    if (running) {
        impl_->clock_.start(at100ns, rate);
        if (impl_->audio_) impl_->audio_->start(at100ns, rate);
    }
}
double Player::rate() const { return impl_->rate_; }

void Player::setVolume(int volume) {
    impl_->volume_ = std::clamp(volume, 0, 10000);
    if (impl_->audio_) impl_->audio_->setVolume(impl_->volume_);
}
int Player::volume() const { return impl_->volume_; }

bool Player::seek(std::int64_t time100ns) { return impl_->seek(time100ns); }
std::int64_t Player::position100ns() const { return impl_->position(); }

void Player::setGrabHook(GrabHook hook) {
    std::lock_guard guard(impl_->hookLock_);
    impl_->grab_ = std::move(hook);
}
void Player::setCompositeHook(CompositeHook hook) {
    std::lock_guard guard(impl_->hookLock_);
    impl_->composite_ = std::move(hook);
}
void Player::setVideoRenderer(VideoRenderer* renderer) {
    std::lock_guard guard(impl_->hookLock_);
    impl_->renderer_ = renderer;
}
void Player::setEndOfStreamHandler(std::function<void()> handler) {
    impl_->endHandler_ = std::move(handler);
}

std::optional<FrameTimeMeasurement> measureFrameTime(const std::filesystem::path& path,
                                                     int maxFrames) {
    MediaFile file;
    if (!file.open(path, MediaFile::Purpose::Video)) return std::nullopt;
    std::vector<std::int64_t> times;
    while (static_cast<int>(times.size()) < maxFrames) {
        FramePtr frame = file.readVideoFrame();
        if (!frame) break;
        times.push_back(frame->time100ns);
    }
    if (times.size() < 2) return std::nullopt;
    std::sort(times.begin(), times.end());
    FrameTimeMeasurement measured;
    measured.frames = static_cast<int>(times.size());
    measured.lastTime100ns = times.back();
    measured.mean100ns =
        static_cast<double>(times.back() - times.front()) / static_cast<double>(times.size() - 1);
    if (!(measured.mean100ns > 0)) return std::nullopt;
    return measured;
}

}  // namespace platform::media
