/*
 * Copies a video file, with its sound if that can be decoded, into an AVI file on a background
 * thread. start() opens the source, decodes the first frame to learn the picture size, opens the
 * writer and hands all of it to the thread in one job object. For each picture the thread writes
 * the sound up to that picture's end, then the picture. When it ends by itself, it wakes a timer
 * whose handler joins it and reports completion; cancel() joins it without a report.
 */
#include "platform/media/avi_capture.h"

#include <QTimer>

#include <cmath>
#include <vector>

#include "platform/media/bgr_converter.h"
#include "platform/media/media_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace platform::media {
namespace {

constexpr std::int64_t kDefaultFrameTime100ns = 400'000;  // 25 fps when the file does not tell

// Decoded sound of any layout and format to interleaved 16-bit samples of
// one fixed rate and channel count.
class PcmConverter {
public:
    PcmConverter(int rate, int channels) : rate_(rate), channels_(channels) {}
    ~PcmConverter() {
        swr_free(&resampler_);
        av_channel_layout_uninit(&inLayout_);
    }
    PcmConverter(const PcmConverter&) = delete;
    PcmConverter& operator=(const PcmConverter&) = delete;

    // Appends the frame's samples to `out`; false when they cannot be converted.
    bool convert(const AVFrame* frame, std::vector<std::int16_t>& out) {
        if (frame->nb_samples <= 0) return true;
        // The resampler is built for one input format, so a change of sample format, rate or
        // layout in mid-stream builds a new one. The layout is kept as a copy of its own, because
        // the frame does not outlive the call.
        if (resampler_ == nullptr || frame->format != inFormat_ || frame->sample_rate != inRate_ ||
            av_channel_layout_compare(&frame->ch_layout, &inLayout_) != 0) {
            swr_free(&resampler_);
            av_channel_layout_uninit(&inLayout_);
            av_channel_layout_copy(&inLayout_, &frame->ch_layout);
            inFormat_ = frame->format;
            inRate_ = frame->sample_rate;
            AVChannelLayout outLayout;
            av_channel_layout_default(&outLayout, channels_);
            int result =
                swr_alloc_set_opts2(&resampler_, &outLayout, AV_SAMPLE_FMT_S16, rate_, &inLayout_,
                                    static_cast<AVSampleFormat>(inFormat_), inRate_, 0, nullptr);
            av_channel_layout_uninit(&outLayout);
            if (result < 0 || resampler_ == nullptr || swr_init(resampler_) < 0) {
                // Leaves no half-made resampler behind, so the next call sets one up afresh.
                swr_free(&resampler_);
                return false;
            }
        }
        int capacity = swr_get_out_samples(resampler_, frame->nb_samples);
        if (capacity <= 0) return true;
        std::size_t at = out.size();
        // Grows by the largest possible output and trims to what was produced. If the conversion
        // fails, `out` ends at its former length. Sizes are in single samples, frames times
        // channels.
        out.resize(at + static_cast<std::size_t>(capacity) * channels_);
        auto* plane = reinterpret_cast<std::uint8_t*>(out.data() + at);
        int produced =
            swr_convert(resampler_, &plane, capacity,
                        const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        out.resize(at + static_cast<std::size_t>(produced < 0 ? 0 : produced) * channels_);
        return produced >= 0;
    }

private:
    int rate_;
    int channels_;
    SwrContext* resampler_ = nullptr;
    int inFormat_ = -1;
    int inRate_ = 0;
    AVChannelLayout inLayout_{};
};

}  // namespace

// Everything the capture thread owns.
class AviCapture::Job {
public:
    MediaFile video;
    MediaFile audio;
    bool withAudio = false;
    int audioRate = 0;
    int audioChannels = 0;
    std::unique_ptr<PcmConverter> pcm;
    BgrConverter bgr;
    AviWriter writer;
    AviCaptureLimits limits;
    double frameTime100ns = kDefaultFrameTime100ns;
    const std::atomic<bool>* cancel = nullptr;
    std::vector<std::int16_t> sound;  // converted, not yet written
    std::int64_t soundWritten = 0;    // sample frames written
    bool soundStarted = false;
    bool soundEnded = false;

    // Converts sound until it reaches `until100ns` (-1: its end) and writes
    // it as one chunk.
    Status writeSoundUntil(std::int64_t until100ns) {
        if (!withAudio) return Status::success();
        // Target in sample frames from the start of the capture: 400,000 units at 48000 Hz give
        // 1920. Computing it from the absolute time keeps rounding errors from adding up.
        const std::int64_t wanted = until100ns < 0 ? -1 : until100ns * audioRate / 10'000'000;
        // Sample frames so far, both written and waiting in `sound`.
        auto taken = [&] {
            return soundWritten + static_cast<std::int64_t>(sound.size()) / audioChannels;
        };
        // Whole decoded frames are taken, so a chunk may pass the target, and the surplus counts
        // towards the next one. With 1024-sample frames and targets of 1920 and 3840, each call
        // writes 2048. Checking `cancel` here keeps a long rest of sound from holding up the join.
        while (!soundEnded && !*cancel && (wanted < 0 || taken() < wanted)) {
            std::int64_t time100ns = 0;
            const AVFrame* frame = audio.readAudioFrame(&time100ns);
            if (frame == nullptr) {
                soundEnded = true;
                break;
            }
            // Sound that starts after the picture is preceded by silence;
            // sound before the first frame is dropped.
            std::int64_t lead = 0;
            if (!soundStarted) {
                soundStarted = true;
                lead = time100ns * audioRate / 10'000'000;
                // A first sound at 1,000,000 units gets 4800 silent frames at 48000 Hz. A lead of
                // a minute or more is not filled.
                if (lead > 0 && lead < std::int64_t{audioRate} * 60)
                    sound.insert(sound.end(), static_cast<std::size_t>(lead) * audioChannels, 0);
            }
            const std::size_t before = sound.size();
            // A failed conversion ends the sound but not the capture: what was converted before is
            // still written, and later calls add nothing.
            if (!pcm->convert(frame, sound)) {
                soundEnded = true;
                break;
            }
            if (lead < 0) {
                std::size_t drop = std::min(sound.size() - before,
                                            static_cast<std::size_t>(-lead) * audioChannels);
                sound.erase(sound.begin() + static_cast<std::ptrdiff_t>(before),
                            sound.begin() + static_cast<std::ptrdiff_t>(before + drop));
            }
        }
        const std::size_t frames = sound.size() / audioChannels;
        // Avoids writing an empty chunk, for instance once the sound has ended.
        if (frames == 0) return Status::success();
        Status s = writer.writeAudio(sound.data(), frames);
        soundWritten += static_cast<std::int64_t>(frames);
        sound.clear();
        return s;
    }
};

// The timer belongs to the thread that creates this object, which needs a running event loop for
// finished() to be called.
AviCapture::AviCapture() : notifier_(std::make_unique<QTimer>()) {
    notifier_->setSingleShot(true);
    notifier_->setInterval(0);
    QObject::connect(notifier_.get(), &QTimer::timeout, [this] { finished(); });
}

// Joining is required here: destroying a std::thread that is still joinable terminates the
// program.
AviCapture::~AviCapture() { cancel(); }

void AviCapture::setCompletionHandler(std::function<void()> handler) {
    onComplete_ = std::move(handler);
}

Status AviCapture::start(const std::filesystem::path& source, const std::filesystem::path& target,
                         AviCaptureLimits limits, AviWriterOptions options) {
    // Ends an earlier capture and frees its job before the shared state is used again.
    cancel();
    job_ = std::make_unique<Job>();
    Job& job = *job_;
    job.limits = limits;
    job.cancel = &cancel_;
    if (Status s = job.video.open(source, MediaFile::Purpose::Video, 0); !s) {
        job_.reset();
        return s;
    }
    const MediaInfo& info = job.video.info();
    duration100ns_ = info.duration100ns;
    if (info.averageFrameTime100ns > 0) job.frameTime100ns = info.averageFrameTime100ns;

    // Sound that cannot be opened does not fail the capture; the picture is then written alone.
    if (info.hasAudio && job.audio.open(source, MediaFile::Purpose::Audio, 1).ok()) {
        const AVCodecContext* decoder = job.audio.decoder();
        job.audioRate = decoder->sample_rate;
        job.audioChannels = decoder->ch_layout.nb_channels;
        // Sources with more than eight channels are mixed down to stereo by the converter.
        if (job.audioChannels > 8) job.audioChannels = 2;
        job.withAudio = job.audioRate > 0 && job.audioChannels > 0;
    }
    if (job.withAudio) job.pcm = std::make_unique<PcmConverter>(job.audioRate, job.audioChannels);

    // The picture's size is the first frame's, as the decoder gives it.
    FramePtr first = job.video.readVideoFrame();
    if (!first) {
        job_.reset();
        return Status::failure("no video frame could be decoded from " + source.string());
    }
    AviVideoFormat format;
    format.width = first->frame->width;
    format.height = first->frame->height;
    // The frame rate is rate / scale: 10,000,000 / 400,000 is 25 fps. A frame time that rounds to
    // 0 becomes 1, so the division stays defined.
    format.rate = 10'000'000;
    format.scale = static_cast<std::uint32_t>(std::llround(job.frameTime100ns));
    if (format.scale == 0) format.scale = 1;
    std::optional<AviAudioFormat> audio;
    if (job.withAudio) audio = AviAudioFormat{job.audioRate, job.audioChannels};
    if (Status s = job.writer.open(target, format, audio, options); !s) {
        job_.reset();
        return s;
    }

    // Reset before the thread exists, so that it starts with a clear flag and fresh counters.
    cancel_ = false;
    position100ns_ = 0;
    frames_ = 0;
    outcome_ = CaptureOutcome::Running;
    error_.clear();
    // Numbers this run, so that finished() can tell a late wake-up of an earlier run from its own.
    const unsigned generation = ++generation_;
    thread_ = std::thread([this, generation, first = std::move(first)]() mutable {
        Job& job = *job_;
        // The end wakes the UI thread through its timer, started there.
        auto end = [this, generation](CaptureOutcome outcome, std::string error) {
            error_ = std::move(error);
            outcome_ = outcome;
            endedGeneration_ = generation;
            QMetaObject::invokeMethod(notifier_.get(), "start", Qt::QueuedConnection);
        };
        FramePtr frame = std::move(first);
        while (frame) {
            // Returns without end(), so no completion is reported; cancel() sets the outcome and
            // frees the job.
            if (cancel_) return;
            // Checked before writing, so a source of exactly maxFrames pictures still finishes,
            // and only one more makes it too long. Zero means no limit.
            if (job.limits.maxFrames > 0 && frames_ >= job.limits.maxFrames) {
                job.writer.close();
                return end(CaptureOutcome::TooLong, {});
            }
            gdi::ImageView pixels = job.bgr.convert(frame->frame);
            if (pixels.empty()) {
                job.writer.close();
                return end(CaptureOutcome::Failed, "a frame could not be converted to RGB");
            }
            const std::int64_t time100ns = frame->time100ns;
            // Sound goes in ahead of its picture, which keeps the two interleaved and the sound
            // from falling behind.
            Status s = job.writeSoundUntil(time100ns + std::llround(job.frameTime100ns));
            if (s) s = job.writer.writeVideoFrame(pixels);
            if (!s) {
                job.writer.close();
                return end(CaptureOutcome::Failed, s.message());
            }
            frames_ = frames_ + 1;
            // The source is written up to the end of this frame: at the last
            // frame the position reaches the duration.
            position100ns_ = time100ns + std::llround(job.frameTime100ns);
            // Tested after the write, as it is the count including this picture that matters; zero
            // again means no limit.
            if (job.limits.maxSegments > 0 && job.writer.segments() > job.limits.maxSegments) {
                job.writer.close();
                return end(CaptureOutcome::TooLong, {});
            }
            frame = job.video.readVideoFrame();
        }
        if (cancel_) return;
        // Sound that outlasts the picture is written to its end. Only this path calls finish();
        // early ends call close().
        Status s = job.writeSoundUntil(-1);
        if (s) s = job.writer.finish();
        if (!s) {
            job.writer.close();
            return end(CaptureOutcome::Failed, s.message());
        }
        end(CaptureOutcome::Finished, {});
    });
    return Status::success();
}

// UI thread: the capture thread has ended by itself.
void AviCapture::finished() {
    if (endedGeneration_ != generation_ || !thread_.joinable()) return;  // cancelled meanwhile
    // The thread has already posted its wake-up, so this wait is short. Job and thread are gone
    // before the handler runs, which lets the handler call start() again.
    thread_.join();
    job_.reset();
    if (onComplete_) onComplete_();
}

// Returns once the thread has stopped, so it must not be called from that thread. A capture that
// ended but was not yet reported keeps its outcome, and its completion handler is not called.
void AviCapture::cancel() {
    if (thread_.joinable()) {
        // Set before the join, which would otherwise last until the whole source is written.
        cancel_ = true;
        thread_.join();
        if (outcome_ == CaptureOutcome::Running) outcome_ = CaptureOutcome::Cancelled;
    }
    job_.reset();  // closes the file as it stands
}

}  // namespace platform::media
