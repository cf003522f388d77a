#include "platform/media/media_file.h"

#include <cctype>
#include <functional>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace platform::media {
namespace {

constexpr AVRational kMediaTimeBase{1, 10'000'000};

bool isAttachedPicture(const AVStream* stream) {
    return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

// The stream of a kind that is best to decode: libavformat's choice unless it
// is a cover picture, else the first decodable stream of that kind.
int bestStream(AVFormatContext* format, AVMediaType type) {
    int best = av_find_best_stream(format, type, -1, -1, nullptr, 0);
    if (best >= 0 && !isAttachedPicture(format->streams[best])) return best;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type == type && !isAttachedPicture(stream) &&
            avcodec_find_decoder(stream->codecpar->codec_id) != nullptr)
            return static_cast<int>(i);
    }
    return -1;
}

// AviSynth and VirtualDub frame-server scripts name a program that serves
// the frames; there is none here, so they are refused before libavformat
// guesses at their text.
bool isFrameServerScript(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".avs" || extension == ".vdr";
}

std::int64_t startOf(const AVStream* stream) {
    if (stream->start_time == AV_NOPTS_VALUE) return 0;
    return av_rescale_q(stream->start_time, stream->time_base, kMediaTimeBase);
}

}  // namespace

DecodedFrame::DecodedFrame(AVFrame* frame, std::int64_t time100ns, bool key)
    : frame(frame), time100ns(time100ns), key(key), bytes(0) {
    for (AVBufferRef* buffer : frame->buf)
        if (buffer != nullptr) bytes += buffer->size;
}

DecodedFrame::~DecodedFrame() { av_frame_free(&frame); }

MediaFile::MediaFile() = default;

MediaFile::~MediaFile() {
    av_frame_free(&audioFrame_);
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&format_);
}

Status MediaFile::open(const std::filesystem::path& path, Purpose purpose, int decoderThreads) {
    if (isFrameServerScript(path))
        return Status::failure("frame-server scripts cannot be opened: " + path.string());
    if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0)
        return Status::failure("cannot open " + path.string());
    if (avformat_find_stream_info(format_, nullptr) < 0)
        return Status::failure("cannot read the streams of " + path.string());

    int video = bestStream(format_, AVMEDIA_TYPE_VIDEO);
    int audio = bestStream(format_, AVMEDIA_TYPE_AUDIO);
    info_.hasVideo = video >= 0;
    info_.hasAudio = audio >= 0;

    // Every MediaFile of one file counts time from the same origin: the first
    // video frame, or the first audio sample of a file without video.
    std::int64_t origin100ns = 0;
    if (video >= 0)
        origin100ns = startOf(format_->streams[video]);
    else if (audio >= 0)
        origin100ns = startOf(format_->streams[audio]);

    const AVStream* timed =
        video >= 0 ? format_->streams[video] : (audio >= 0 ? format_->streams[audio] : nullptr);
    if (timed != nullptr && timed->duration > 0 && timed->duration != AV_NOPTS_VALUE) {
        info_.duration100ns = av_rescale_q(timed->duration, timed->time_base, kMediaTimeBase);
    } else if (format_->duration > 0) {
        std::int64_t start =
            format_->start_time == AV_NOPTS_VALUE
                ? origin100ns
                : av_rescale_q(format_->start_time, AV_TIME_BASE_Q, kMediaTimeBase);
        info_.duration100ns =
            av_rescale_q(format_->duration, AV_TIME_BASE_Q, kMediaTimeBase) + start - origin100ns;
        if (info_.duration100ns < 0) info_.duration100ns = 0;
    }
    if (video >= 0) {
        const AVStream* stream = format_->streams[video];
        info_.width = stream->codecpar->width;
        info_.height = stream->codecpar->height;
        AVRational rate = stream->avg_frame_rate;
        if (rate.num > 0 && rate.den > 0) info_.averageFrameTime100ns = 1e7 * rate.den / rate.num;
    }

    stream_ = purpose == Purpose::Video ? video : audio;
    if (stream_ < 0) return Status::failure("no such stream in " + path.string());
    AVStream* stream = format_->streams[stream_];
    originTimestamp_ = av_rescale_q(origin100ns, kMediaTimeBase, stream->time_base);
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        if (static_cast<int>(i) != stream_) format_->streams[i]->discard = AVDISCARD_ALL;

    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr) return Status::failure("no decoder for " + path.string());
    decoder_ = avcodec_alloc_context3(codec);
    if (decoder_ == nullptr || avcodec_parameters_to_context(decoder_, stream->codecpar) < 0)
        return Status::failure("cannot set up the decoder");
    decoder_->thread_count = decoderThreads;
    decoder_->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoder_, codec, nullptr) < 0) {
        avcodec_free_context(&decoder_);
        return Status::failure("cannot open the decoder");
    }
    if (purpose == Purpose::Video && info_.averageFrameTime100ns == 0 &&
        decoder_->framerate.num > 0 && decoder_->framerate.den > 0)
        info_.averageFrameTime100ns = 1e7 * decoder_->framerate.den / decoder_->framerate.num;
    packet_ = av_packet_alloc();
    audioFrame_ = av_frame_alloc();
    return Status::success();
}

std::int64_t MediaFile::toMediaTime(std::int64_t timestamp) const {
    return av_rescale_q(timestamp - originTimestamp_, format_->streams[stream_]->time_base,
                        kMediaTimeBase);
}

std::int64_t MediaFile::fromMediaTime(std::int64_t time100ns) const {
    return av_rescale_q(time100ns, kMediaTimeBase, format_->streams[stream_]->time_base) +
           originTimestamp_;
}

// Reads packets until one of our stream arrives; false at the end of the file.
bool MediaFile::readPacketForStream() {
    while (av_read_frame(format_, packet_) >= 0) {
        if (packet_->stream_index == stream_) return true;
        av_packet_unref(packet_);
    }
    return false;
}

// Feeds the decoder until it gives a frame into `frame`; false at the end.
// Undecodable packets are skipped, as a player would.
static bool receive(AVCodecContext* decoder, AVFrame* frame,
                    const std::function<bool()>& nextPacket, bool& demuxEnded, AVPacket* packet) {
    for (;;) {
        int result = avcodec_receive_frame(decoder, frame);
        if (result == 0) return true;
        if (result != AVERROR(EAGAIN)) return false;  // AVERROR_EOF or a broken decoder
        if (demuxEnded) return false;
        if (!nextPacket()) {
            demuxEnded = true;
            avcodec_send_packet(decoder, nullptr);
            continue;
        }
        avcodec_send_packet(decoder, packet);
        av_packet_unref(packet);
    }
}

FramePtr MediaFile::readVideoFrame() {
    if (decoder_ == nullptr || decoder_->codec_type != AVMEDIA_TYPE_VIDEO) return nullptr;
    AVFrame* frame = av_frame_alloc();
    if (!receive(
            decoder_, frame, [this] { return readPacketForStream(); }, demuxEnded_, packet_)) {
        av_frame_free(&frame);
        return nullptr;
    }
    std::int64_t time;
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        time = toMediaTime(frame->best_effort_timestamp);
    } else {
        auto step = static_cast<std::int64_t>(
            info_.averageFrameTime100ns > 0 ? info_.averageFrameTime100ns : 1);
        time = lastTime100ns_ < 0 ? 0 : lastTime100ns_ + step;
    }
    lastTime100ns_ = time;
    bool key = frame->key_frame != 0 || frame->pict_type == AV_PICTURE_TYPE_I;
    return std::make_shared<DecodedFrame>(frame, time, key);
}

const AVFrame* MediaFile::readAudioFrame(std::int64_t* time100ns) {
    if (decoder_ == nullptr || decoder_->codec_type != AVMEDIA_TYPE_AUDIO) return nullptr;
    av_frame_unref(audioFrame_);
    if (!receive(
            decoder_, audioFrame_, [this] { return readPacketForStream(); }, demuxEnded_, packet_))
        return nullptr;
    if (audioFrame_->best_effort_timestamp != AV_NOPTS_VALUE)
        lastTime100ns_ = toMediaTime(audioFrame_->best_effort_timestamp);
    else if (lastTime100ns_ < 0)
        lastTime100ns_ = 0;
    *time100ns = lastTime100ns_;
    if (audioFrame_->sample_rate > 0)
        lastTime100ns_ += av_rescale(audioFrame_->nb_samples, 10'000'000, audioFrame_->sample_rate);
    return audioFrame_;
}

void MediaFile::seekBefore(std::int64_t time100ns) {
    if (format_ == nullptr || stream_ < 0) return;
    std::int64_t timestamp = fromMediaTime(time100ns < 0 ? 0 : time100ns);
    int result = av_seek_frame(format_, stream_, timestamp, AVSEEK_FLAG_BACKWARD);
    if (result < 0)
        result = avformat_seek_file(format_, stream_, INT64_MIN, timestamp, timestamp, 0);
    if (result < 0 && time100ns <= 0) av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BYTE);
    if (decoder_ != nullptr) avcodec_flush_buffers(decoder_);
    demuxEnded_ = false;
    lastTime100ns_ = -1;
}

bool MediaFile::indexedKeyFrameBefore(std::int64_t time100ns, std::int64_t* keyTime100ns) const {
    AVStream* stream = format_->streams[stream_];
    if (avformat_index_get_entries_count(stream) <= 0) return false;
    const AVIndexEntry* entry = avformat_index_get_entry_from_timestamp(
        stream, fromMediaTime(time100ns), AVSEEK_FLAG_BACKWARD);
    if (entry == nullptr) return false;
    *keyTime100ns = toMediaTime(entry->timestamp);
    return true;
}

}  // namespace platform::media
