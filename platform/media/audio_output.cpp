/*
 * Plays the sound of a media file on the default audio device from a given time and at a given
 * speed, and records which media time is being heard. The sink pulls interleaved 16-bit stereo:
 * readData() drains a queue of converted bytes, decodeMore() refills it by decoding and
 * resampling, and each read updates the shared position. Sink, pull device and decoder are used on
 * one audio thread; start, pause and volume changes are run there as jobs while the caller waits.
 */
#include "platform/media/audio_output.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/media/media_file.h"
#include "platform/media/player.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace platform::media {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * 2;  // interleaved signed 16-bit
// Gaps in the sound up to this long are not filled with silence.
constexpr std::int64_t kLargestUnfilledGap100ns = 20'000;

// Decodes on demand as the sink pulls; lives on the audio thread.
class PullDevice : public QIODevice {
public:
    // Keeps a reference to the position, so its owner has to outlive this device.
    PullDevice(std::unique_ptr<MediaFile> file, int sinkRate, AudioPosition& position)
        : file_(std::move(file)), sinkRate_(sinkRate), position_(position) {}
    ~PullDevice() override { swr_free(&resampler_); }

    // Set once the sink exists, since the device is made first; while unset, readData() counts
    // nothing as queued.
    std::function<qint64()> bufferedBytes;  // what the sink holds but has not played

    // The sink must be stopped first, as this empties the queue it pulls from. The resampler goes
    // too, because its output rate depends on the playback rate; the next decodeMore() builds a
    // new one. All the time marks start from the requested time, and the position stays invalid
    // until the first read.
    void restart(std::int64_t time100ns, double rate) {
        file_->seekBefore(time100ns);
        swr_free(&resampler_);
        pending_.clear();
        rate_ = rate;
        skipUntil100ns_ = time100ns;
        next100ns_ = time100ns;
        pendingStart100ns_ = time100ns;
        handed100ns_ = time100ns;
        position_.valid = false;
    }

    qint64 readData(char* data, qint64 maxBytes) override {
        qint64 done = 0;
        while (done < maxBytes) {
            if (pending_.empty() && !decodeMore()) break;
            auto take = std::min<qint64>(maxBytes - done, static_cast<qint64>(pending_.size()));
            // Hands on whole sample frames only, so left and right cannot swap places: a request
            // for 10 bytes yields 8.
            take -= take % kBytesPerFrame;
            if (take == 0) break;
            std::memcpy(data + done, pending_.data(), static_cast<std::size_t>(take));
            pending_.erase(pending_.begin(), pending_.begin() + take);
            done += take;
            pendingStart100ns_ += bytesToMedia(take);
            handed100ns_ = pendingStart100ns_;
        }
        qint64 queued = bufferedBytes ? bufferedBytes() : 0;
        // Heard now: the media time where what was handed on ends, less what
        // the sink still holds.
        position_.time100ns = handed100ns_ - bytesToMedia(queued);
        position_.readAtNs = steadyNowNs();
        position_.valid = true;
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
    // A fixed figure, because sound is decoded only when asked for; it does not measure pending_.
    qint64 bytesAvailable() const override { return 1 << 20; }

private:
    // Converts bytes of sink output to media time in 100 ns units. At 48000 Hz, 192000 bytes last
    // one second; at rate 0.5 they cover half a second of media, 5,000,000 units.
    std::int64_t bytesToMedia(qint64 bytes) const {
        return static_cast<std::int64_t>(static_cast<double>(bytes) / kBytesPerFrame / sinkRate_ *
                                         1e7 * rate_);
    }

    // Decodes one audio frame and appends its converted sound to pending_. False means that no
    // frame came or that the resampler could not be set up.
    bool decodeMore() {
        std::int64_t time100ns;
        const AVFrame* frame = file_->readAudioFrame(&time100ns);
        if (frame == nullptr) return false;
        if (resampler_ == nullptr) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            AVChannelLayout source = frame->ch_layout;  // copied: swr takes it non-const
            // The sink plays sinkRate samples a second; resampling to
            // sinkRate / rate stretches the sound by 1 / rate.
            auto outRate = static_cast<int>(sinkRate_ / rate_);
            swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, outRate, &source,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                nullptr);
            if (resampler_ == nullptr || swr_init(resampler_) < 0) return false;
        }
        // An upper bound that includes samples the resampler still holds; the buffer is cut to the
        // real count after conversion.
        int capacity = swr_get_out_samples(resampler_, frame->nb_samples);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(capacity) * kBytesPerFrame);
        std::uint8_t* planes[1] = {out.data()};
        int got =
            swr_convert(resampler_, planes, capacity,
                        const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        if (got <= 0) return true;
        out.resize(static_cast<std::size_t>(got) * kBytesPerFrame);
        const double perFrame100ns = 1e7 * rate_ / sinkRate_;  // media time of one output frame
        // Sound that starts later than asked (or resumes after a gap) is
        // preceded by silence, so that the sound's clock and the picture
        // agree from the first sample.
        if (pending_.empty()) pendingStart100ns_ = std::max(time100ns, skipUntil100ns_);
        if (time100ns > next100ns_ + kLargestUnfilledGap100ns) {
            auto silent = static_cast<std::size_t>(static_cast<double>(time100ns - next100ns_) /
                                                   perFrame100ns);
            // The silence now comes first in the queue, so the queue starts where the earlier
            // sound ended. For a start at 0 and a first frame at 1,000,000, 4800 silent frames at
            // 48000 Hz and rate 1 run from 0.
            if (pending_.empty()) pendingStart100ns_ = next100ns_;
            pending_.insert(pending_.end(), silent * kBytesPerFrame, 0);
        }
        // The maximum keeps this mark from moving back: a frame that ends before the start
        // position leaves it there, so the next frame is not taken to follow a gap.
        next100ns_ =
            std::max(next100ns_, time100ns + static_cast<std::int64_t>(got * perFrame100ns));
        // Samples before the start position are not heard.
        if (time100ns < skipUntil100ns_) {
            auto skip = static_cast<std::size_t>((skipUntil100ns_ - time100ns) / perFrame100ns) *
                        kBytesPerFrame;
            // Capped at the buffer's size, since a frame may lie wholly before the start position.
            out.erase(out.begin(),
                      out.begin() + static_cast<std::ptrdiff_t>(std::min(skip, out.size())));
        }
        pending_.insert(pending_.end(), out.begin(), out.end());
        return true;
    }

    std::unique_ptr<MediaFile> file_;
    int sinkRate_;
    AudioPosition& position_;
    SwrContext* resampler_ = nullptr;
    std::vector<std::uint8_t> pending_;
    double rate_ = 1.0;
    std::int64_t skipUntil100ns_ = 0;
    std::int64_t next100ns_ = 0;          // media time where the decoded sound so far ends
    std::int64_t pendingStart100ns_ = 0;  // media time of pending_'s first byte
    // handed100ns_: media time where the sound handed to the sink ends
    std::int64_t handed100ns_ = 0;
};

class QtAudioOutput : public AudioOutput {
public:
    QtAudioOutput(std::unique_ptr<MediaFile> file, const QAudioDevice& device,
                  const QAudioFormat& format, int volume) {
        thread_.start();
        context_ = new QObject;
        // Jobs invoked on this object run in the event loop of the thread it belongs to, which is
        // why it is moved before the first job.
        context_->moveToThread(&thread_);
        onAudioThread([&] {
            device_ = new PullDevice(std::move(file), format.sampleRate(), position_);
            device_->open(QIODevice::ReadOnly);
            sink_ = new QAudioSink(device, format);
            sink_->setVolume(volume / 10000.0);
            device_->bufferedBytes = [this] { return sink_->bufferSize() - sink_->bytesFree(); };
        });
    }
    ~QtAudioOutput() override {
        onAudioThread([&] {
            // The sink goes before the device, because it pulls from it; both are deleted on the
            // thread that made them, while its event loop still runs.
            sink_->stop();
            delete sink_;
            delete device_;
            delete context_;
        });
        thread_.quit();
        thread_.wait();
    }

    void start(std::int64_t time100ns, double rate) override {
        onAudioThread([&] {
            // Stop, restart, start: the sink must not pull while the decoder seeks and the queue
            // is cleared.
            sink_->stop();
            device_->restart(time100ns, rate);
            sink_->start(device_);
        });
    }
    void pause() override {
        onAudioThread([&] {
            // The sink is stopped, not suspended, so playing on takes a new start() with a time.
            // The position is marked invalid because no read will refresh it.
            sink_->stop();
            position_.valid = false;
        });
    }
    void setVolume(int volume) override {
        // Maps 0..10000 to Qt's 0.0..1.0, so 5000 becomes 0.5.
        onAudioThread([&] { sink_->setVolume(volume / 10000.0); });
    }
    const AudioPosition& position() const override { return position_; }

private:
    template <typename Job>
    void onAudioThread(Job job) {
        // Blocks until the job has run, which is what allows jobs to capture the caller's locals
        // by reference. Calling this from the audio thread itself would deadlock.
        QMetaObject::invokeMethod(context_, job, Qt::BlockingQueuedConnection);
    }

    QThread thread_;
    QObject* context_ = nullptr;  // lives on the audio thread
    // Audio thread only.
    QAudioSink* sink_ = nullptr;
    PullDevice* device_ = nullptr;
    AudioPosition position_;
};

}  // namespace

bool audioDeviceAvailable() { return !QMediaDevices::defaultAudioOutput().isNull(); }

std::unique_ptr<AudioOutput> AudioOutput::create(const std::filesystem::path& path, int volume,
                                                 std::shared_ptr<const MediaTimeline> timeline) {
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return nullptr;
    auto file = std::make_unique<MediaFile>();
    if (!file->open(path, MediaFile::Purpose::Audio, 1, std::move(timeline))) return nullptr;
    QAudioFormat format;
    // Takes the device's preferred rate, or 48000 when it reports none. Channel count and sample
    // type are fixed, since decodeMore() produces just that layout.
    format.setSampleRate(
        device.preferredFormat().sampleRate() > 0 ? device.preferredFormat().sampleRate() : 48000);
    format.setChannelCount(kChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return nullptr;
    return std::make_unique<QtAudioOutput>(std::move(file), device, format, volume);
}

}  // namespace platform::media
