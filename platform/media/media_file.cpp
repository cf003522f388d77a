#include "platform/media/media_file.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <utility>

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

constexpr std::int64_t kSecond100ns = 10'000'000;
// A jump of the container's clock larger than this, backwards or forwards,
// starts a new piece of a joined program stream.
constexpr std::int64_t kBackwardReset100ns = kSecond100ns;
constexpr std::int64_t kForwardReset100ns = 10 * kSecond100ns;
// Damaged data: this many read or decode errors in a row end the stream.
constexpr int kMaxErrorsInARow = 1000;

std::int64_t toContainerTime(std::int64_t timestamp, AVRational timeBase) {
    return av_rescale_q(timestamp, timeBase, kMediaTimeBase);
}

std::int64_t endOf(const AVFormatContext* format, const AVStream* stream) {
    if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE) {
        std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        return toContainerTime(start + stream->duration, stream->time_base);
    }
    if (format->duration > 0) {
        std::int64_t start = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
        return av_rescale_q(start + format->duration, AV_TIME_BASE_Q, kMediaTimeBase);
    }
    return -1;
}

}  // namespace

DecodedFrame::DecodedFrame(AVFrame* frame, std::int64_t time100ns, bool key)
    : frame(frame),
      time100ns(time100ns),
      key(key),
      corrupt((frame->flags & AV_FRAME_FLAG_CORRUPT) != 0 || frame->decode_error_flags != 0),
      bytes(0) {
    for (AVBufferRef* buffer : frame->buf)
        if (buffer != nullptr) bytes += buffer->size;
}

DecodedFrame::~DecodedFrame() { av_frame_free(&frame); }

MediaFile::MediaFile() = default;

MediaFile::~MediaFile() {
    firstVideo_.reset();
    av_frame_free(&audioFrame_);
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&format_);
}

Status MediaFile::open(const std::filesystem::path& path, Purpose purpose, int decoderThreads,
                       std::shared_ptr<const MediaTimeline> timeline) {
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
    if (video >= 0) {
        const AVStream* stream = format_->streams[video];
        info_.width = stream->codecpar->width;
        info_.height = stream->codecpar->height;
        AVRational rate = stream->avg_frame_rate;
        if (rate.num > 0 && rate.den > 0) info_.averageFrameTime100ns = 1e7 * rate.den / rate.num;
    }

    purpose_ = purpose;
    stream_ = purpose == Purpose::Video ? video : audio;
    if (stream_ < 0) return Status::failure("no such stream in " + path.string());
    AVStream* stream = format_->streams[stream_];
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
    chunkCounted_ = std::string(format_->iformat->name) == "avi";
    elementary_ = std::string(format_->iformat->name) == "mpegvideo";

    if (timeline) {
        timeline_ = std::move(timeline);
    } else {
        // The picture's reader works out the timeline: program streams are
        // read through once for their pieces and key frames, then the first
        // frame the decoder delivers sets media time 0.
        auto own = std::make_shared<MediaTimeline>();
        if ((format_->iformat->flags & AVFMT_TS_DISCONT) != 0) {
            scanWholeFile(*own);
            rewind();
        } else if (elementary_ && purpose == Purpose::Video) {
            scanPictures(*own);
            rewind();
        }
        timeline_ = own;  // origin 0 while the first frame is read
        if (purpose == Purpose::Video) {
            firstVideo_ = decodeVideoFrame();
            if (firstVideo_ && firstVideo_->time100ns != kUnknownTime) {
                own->origin100ns = firstVideo_->time100ns;
                const_cast<DecodedFrame&>(*firstVideo_).time100ns = 0;
                lastTime100ns_ = 0;
                if (firstPacket100ns_ != kUnknownTime && !firstPacketTimed_)
                    own->pictureDelay100ns =
                        std::max<std::int64_t>(0, own->origin100ns - firstPacket100ns_);
            }
        } else if (receive(audioFrame_)) {
            firstAudioPending_ = true;
            if (audioFrame_->best_effort_timestamp != AV_NOPTS_VALUE)
                own->origin100ns = toMediaTime(audioFrame_->best_effort_timestamp);
        }
    }

    const std::int64_t end =
        timeline_->end100ns >= 0 ? timeline_->end100ns : endOf(format_, stream);
    // The container's end of a file without presentation times is a decode
    // time too: the length counts from the first decode time, so that the
    // last picture lies inside it.
    info_.duration100ns =
        std::max<std::int64_t>(0, end - timeline_->origin100ns + timeline_->pictureDelay100ns);
    return Status::success();
}

std::int64_t MediaFile::frameStep100ns() const {
    return info_.averageFrameTime100ns >= 1 ? static_cast<std::int64_t>(info_.averageFrameTime100ns)
                                            : 400'000;
}

std::int64_t MediaFile::origin100ns() const {
    return purpose_ == Purpose::Audio ? timeline_->origin100ns - timeline_->pictureDelay100ns
                                      : timeline_->origin100ns;
}

std::int64_t MediaFile::toMediaTime(std::int64_t timestamp) const {
    return toContainerTime(timestamp, format_->streams[stream_]->time_base) - origin100ns();
}

std::int64_t MediaFile::fromMediaTime(std::int64_t time100ns) const {
    return av_rescale_q(time100ns + origin100ns(), kMediaTimeBase,
                        format_->streams[stream_]->time_base);
}

std::int64_t MediaFile::roundingAllowance100ns() const { return frameStep100ns() / 4; }

// A program stream's clock restarts where two pieces were joined: from then
// on the piece's times are moved to follow on from the piece before, by the
// offset the timeline found (or, while it is being found, one frame after
// the latest time so far).  The packet's time stamps are rewritten, so the
// decoder hands out continuous times.
void MediaFile::followSegments(AVPacket* packet) {
    if ((format_->iformat->flags & AVFMT_TS_DISCONT) == 0) return;
    if (packet->pos >= 0) lastKnownPos_ = packet->pos;
    std::int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (stamp == AV_NOPTS_VALUE) return;
    const AVRational base = format_->streams[stream_]->time_base;
    std::int64_t t = toContainerTime(stamp, base) + segmentOffset100ns_;
    if (lastPacket100ns_ != kUnknownTime &&
        (t < lastPacket100ns_ - kBackwardReset100ns || t > lastPacket100ns_ + kForwardReset100ns)) {
        ++segment_;
        if (foundSegments_ != nullptr) {
            std::int64_t raw = t - segmentOffset100ns_;
            segmentOffset100ns_ = lastPacket100ns_ + frameStep100ns() - raw;
            foundSegments_->push_back(
                {packet->pos >= 0 ? packet->pos : lastKnownPos_ + 1, segmentOffset100ns_});
        } else if (segment_ <= timeline_->segments.size()) {
            segmentOffset100ns_ = timeline_->segments[segment_ - 1].offset100ns;
        }
        t = toContainerTime(stamp, base) + segmentOffset100ns_;
    }
    lastPacket100ns_ = t;
    if (segmentOffset100ns_ != 0) {
        const std::int64_t shift = av_rescale_q(segmentOffset100ns_, kMediaTimeBase, base);
        if (packet->pts != AV_NOPTS_VALUE) packet->pts += shift;
        if (packet->dts != AV_NOPTS_VALUE) packet->dts += shift;
    }
}

// AVI stores no times: the demuxer counts the chunks it reads, so damaged
// data it skips (a chunk header overwritten) moves every later frame earlier,
// while a seek takes its count from the index.  Where a chunk the index lists
// was counted differently, the difference is noted from that chunk on, and a
// frame decoded from there is moved by it: playing through the damage and
// seeking past it then agree.  The frames' own times stay as the decoder
// gives them (a frame held back for reordering is dated by the packet that
// released it, which must not take a later chunk's difference).
void MediaFile::noteIndexShift(const AVPacket* packet) {
    if (!chunkCounted_ || packet->pos < 0 || packet->dts == AV_NOPTS_VALUE) return;
    AVStream* stream = format_->streams[stream_];
    // The last entry at or before the packet (entries are in file order);
    // it lists the packet when it names the header just before its data.
    int low = 0;
    int high = avformat_index_get_entries_count(stream);
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (avformat_index_get_entry(stream, middle)->pos <= packet->pos)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0) return;
    const AVIndexEntry* entry = avformat_index_get_entry(stream, low - 1);
    constexpr std::int64_t kChunkHeaderBytes = 8;
    if (packet->pos - entry->pos > kChunkHeaderBytes) return;
    const std::int64_t shift100ns =
        toContainerTime(entry->timestamp - packet->dts, stream->time_base);
    const std::int64_t last100ns = indexShifts_.empty() ? 0 : indexShifts_.back().shift100ns;
    if (shift100ns != last100ns) indexShifts_.push_back({packet->pos, shift100ns});
}

// The difference noted for the packet at `pos` (unknown: the latest).
std::int64_t MediaFile::indexShiftAt(std::int64_t pos) const {
    std::int64_t shift100ns = 0;
    for (const IndexShift& noted : indexShifts_) {
        if (pos >= 0 && noted.pos > pos) break;
        shift100ns = noted.shift100ns;
    }
    return shift100ns;
}

// Reads the whole file once: the pieces of a joined program stream, its key
// frames with their times, and its end.
void MediaFile::scanWholeFile(MediaTimeline& timeline) {
    foundSegments_ = &timeline.segments;
    timeline_ = std::make_shared<MediaTimeline>();
    const AVRational base = format_->streams[stream_]->time_base;
    std::int64_t end = -1;
    while (readAnyPacket()) {
        if (packet_->stream_index == stream_) {
            followSegments(packet_);
            std::int64_t stamp = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
            if (stamp != AV_NOPTS_VALUE) {
                std::int64_t t = toContainerTime(stamp, base);
                std::int64_t length = packet_->duration > 0
                                          ? toContainerTime(packet_->duration, base)
                                          : frameStep100ns();
                end = std::max(end, t + length);
                if ((packet_->flags & AV_PKT_FLAG_KEY) != 0 && packet_->pos >= 0)
                    timeline.keys.push_back({packet_->pos, t});
            }
        }
        av_packet_unref(packet_);
    }
    foundSegments_ = nullptr;
    timeline.end100ns = end;
    // Times rewritten mid-piece may come out of order around a join.
    std::sort(timeline.keys.begin(), timeline.keys.end(),
              [](const auto& a, const auto& b) { return a.pos < b.pos; });
}

// An MPEG video elementary stream has no times: libavformat guesses them
// from the decode order, which puts the first picture of a group with
// B-frames apart from the rest.  The stream is read through once instead: a
// picture shows at (pictures before its group + its temporal reference)
// frame times, its group's key picture is a place to seek to, and the end is
// the number of pictures.
void MediaFile::scanPictures(MediaTimeline& timeline) {
    const std::int64_t step = frameStep100ns();
    std::int64_t pictures = 0;    // in decode order so far
    std::int64_t groupStart = 0;  // pictures before the current group
    while (readAnyPacket()) {
        const std::uint8_t* data = packet_->data;
        for (int i = 0; packet_->stream_index == stream_ && i + 5 < packet_->size; ++i) {
            if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) continue;
            if (data[i + 3] == 0xB8) groupStart = pictures;  // group of pictures
            if (data[i + 3] != 0x00) continue;               // not a picture
            const int temporalReference = (data[i + 4] << 2) | (data[i + 5] >> 6);
            const bool intra = ((data[i + 5] >> 3) & 7) == 1;
            const std::int64_t time100ns = (groupStart + temporalReference) * step;
            if (packet_->pos >= 0) {
                timeline.pictures.push_back({packet_->pos, time100ns});
                if (intra) timeline.keys.push_back({packet_->pos, time100ns});
            }
            ++pictures;
            break;  // one picture a packet; a second field has the same reference
        }
        av_packet_unref(packet_);
    }
    std::sort(timeline.pictures.begin(), timeline.pictures.end(),
              [](const auto& a, const auto& b) { return a.pos < b.pos; });
    timeline.end100ns = pictures * step;
}

// The time the scan found for the picture whose packet starts at `pos`;
// kUnknownTime when there is none.
std::int64_t MediaFile::pictureTime(std::int64_t pos) const {
    const auto& pictures = timeline_->pictures;
    auto found =
        std::lower_bound(pictures.begin(), pictures.end(), pos,
                         [](const auto& picture, std::int64_t p) { return picture.pos < p; });
    if (found == pictures.end() || found->pos != pos) return kUnknownTime;
    return found->time100ns;
}

// Back to the first byte, as if just opened.
void MediaFile::rewind() {
    av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BYTE);
    avcodec_flush_buffers(decoder_);
    demuxEnded_ = false;
    segment_ = 0;
    segmentOffset100ns_ = 0;
    lastPacket100ns_ = kUnknownTime;
    indexShifts_.clear();
}

// The next packet of any stream into packet_; false at the end of the file.
// Damaged data that the demuxer reports as an error is skipped; only the end
// of the file ends the stream.
bool MediaFile::readAnyPacket() {
    int errors = 0;
    for (;;) {
        int result = av_read_frame(format_, packet_);
        if (result >= 0) return true;
        if (result == AVERROR_EOF || avio_feof(format_->pb) || ++errors > kMaxErrorsInARow)
            return false;
    }
}

// Reads packets until one of our stream arrives; false at the end of the file.
bool MediaFile::readPacketForStream() {
    while (readAnyPacket()) {
        if (packet_->stream_index == stream_) {
            followSegments(packet_);
            noteIndexShift(packet_);
            if (firstPacket100ns_ == kUnknownTime && packet_->dts != AV_NOPTS_VALUE) {
                firstPacket100ns_ =
                    toContainerTime(packet_->dts, format_->streams[stream_]->time_base);
                firstPacketTimed_ = packet_->pts != AV_NOPTS_VALUE;
            }
            return true;
        }
        av_packet_unref(packet_);
    }
    return false;
}

// Feeds the decoder until it gives a frame into `frame`; false once it has
// given its last.  A packet the decoder refuses is skipped, as a player
// would; after the end of the file the decoder is drained, and it takes
// packets again only after a seek flushes it.
bool MediaFile::receive(AVFrame* frame) {
    int errors = 0;
    for (;;) {
        int result = avcodec_receive_frame(decoder_, frame);
        if (result == 0) return true;
        if (result == AVERROR_EOF) return false;
        if (result != AVERROR(EAGAIN)) {
            if (++errors > kMaxErrorsInARow) return false;
            continue;
        }
        if (demuxEnded_) return false;
        if (!readPacketForStream()) {
            demuxEnded_ = true;
            avcodec_send_packet(decoder_, nullptr);
            continue;
        }
        if (skipBefore100ns_ > 0) {
            std::int64_t time100ns = kUnknownTime;
            if (!timeline_->pictures.empty()) {
                time100ns = pictureTime(packet_->pos);
                if (time100ns != kUnknownTime) time100ns -= origin100ns();
            } else {
                std::int64_t stamp = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
                if (stamp != AV_NOPTS_VALUE) time100ns = toMediaTime(stamp);
            }
            decoder_->skip_frame = time100ns != kUnknownTime && time100ns < skipBefore100ns_
                                       ? AVDISCARD_NONREF
                                       : AVDISCARD_DEFAULT;
        }
        avcodec_send_packet(decoder_, packet_);
        av_packet_unref(packet_);
    }
}

FramePtr MediaFile::decodeVideoFrame() {
    AVFrame* frame = av_frame_alloc();
    if (!receive(frame)) {
        av_frame_free(&frame);
        return nullptr;
    }
    std::int64_t time = kUnknownTime;
    if (!timeline_->pictures.empty()) {
        const std::int64_t found = pictureTime(frame->pkt_pos);
        if (found != kUnknownTime)
            time = found - origin100ns();
        else if (lastTime100ns_ != kUnknownTime)
            time = lastTime100ns_ + frameStep100ns();
    } else if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
        time = toMediaTime(frame->best_effort_timestamp) + indexShiftAt(frame->pkt_pos);
    else if (lastTime100ns_ != kUnknownTime)
        time = lastTime100ns_ + frameStep100ns();
    lastTime100ns_ = time;
    bool key = frame->key_frame != 0 || frame->pict_type == AV_PICTURE_TYPE_I;
    return std::make_shared<DecodedFrame>(frame, time, key);
}

FramePtr MediaFile::readVideoFrame() {
    if (decoder_ == nullptr || decoder_->codec_type != AVMEDIA_TYPE_VIDEO) return nullptr;
    if (firstVideo_) return std::exchange(firstVideo_, nullptr);
    return decodeVideoFrame();
}

const AVFrame* MediaFile::readAudioFrame(std::int64_t* time100ns) {
    if (decoder_ == nullptr || decoder_->codec_type != AVMEDIA_TYPE_AUDIO) return nullptr;
    if (firstAudioPending_) {
        firstAudioPending_ = false;
        lastTime100ns_ = 0;
    } else {
        av_frame_unref(audioFrame_);
        if (!receive(audioFrame_)) return nullptr;
        if (audioFrame_->best_effort_timestamp != AV_NOPTS_VALUE)
            lastTime100ns_ = toMediaTime(audioFrame_->best_effort_timestamp) +
                             indexShiftAt(audioFrame_->pkt_pos);
        else if (lastTime100ns_ == kUnknownTime)
            lastTime100ns_ = 0;
    }
    *time100ns = lastTime100ns_;
    if (audioFrame_->sample_rate > 0)
        lastTime100ns_ += av_rescale(audioFrame_->nb_samples, 10'000'000, audioFrame_->sample_rate);
    return audioFrame_;
}

void MediaFile::seekBefore(std::int64_t time100ns) {
    if (format_ == nullptr || stream_ < 0) return;
    firstVideo_.reset();
    firstAudioPending_ = false;
    if (time100ns < 0) time100ns = 0;
    const std::vector<MediaTimeline::Key>& keys = timeline_->keys;
    if (!keys.empty()) {
        // By the key frames read at open: the last one at or before the time.
        const std::int64_t at = time100ns + origin100ns();
        std::int64_t pos = 0;
        for (const auto& key : keys)
            if (key.time100ns <= at && time100ns > 0) pos = key.pos;
        av_seek_frame(format_, -1, pos, AVSEEK_FLAG_BYTE);
        segment_ = 0;
        segmentOffset100ns_ = 0;
        for (const auto& piece : timeline_->segments)
            if (piece.startPos <= pos) {
                ++segment_;
                segmentOffset100ns_ = piece.offset100ns;
            }
    } else {
        // Rounded down: the key frame found is never after the time.
        std::int64_t timestamp =
            av_rescale_q_rnd(time100ns + origin100ns(), kMediaTimeBase,
                             format_->streams[stream_]->time_base, AV_ROUND_DOWN);
        int result = av_seek_frame(format_, stream_, timestamp, AVSEEK_FLAG_BACKWARD);
        if (result < 0)
            result = avformat_seek_file(format_, stream_, INT64_MIN, timestamp, timestamp, 0);
        if (result < 0 && time100ns <= 0) av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BYTE);
    }
    if (decoder_ != nullptr) {
        avcodec_flush_buffers(decoder_);
        decoder_->skip_frame = AVDISCARD_DEFAULT;
    }
    skipBefore100ns_ = 0;
    demuxEnded_ = false;
    lastPacket100ns_ = kUnknownTime;
    lastTime100ns_ = kUnknownTime;
    indexShifts_.clear();  // the demuxer counts afresh from the index
}

bool MediaFile::indexedKeyFrameBefore(std::int64_t time100ns, std::int64_t* keyTime100ns) const {
    if (!timeline_->keys.empty()) {
        const std::int64_t at = time100ns + origin100ns();
        bool found = false;
        for (const auto& key : timeline_->keys)
            if (key.time100ns <= at) {
                *keyTime100ns = key.time100ns - origin100ns();
                found = true;
            }
        return found;
    }
    AVStream* stream = format_->streams[stream_];
    if (avformat_index_get_entries_count(stream) <= 0) return false;
    const AVIndexEntry* entry = avformat_index_get_entry_from_timestamp(
        stream, fromMediaTime(time100ns), AVSEEK_FLAG_BACKWARD);
    if (entry == nullptr) return false;
    *keyTime100ns = toMediaTime(entry->timestamp);
    return true;
}

}  // namespace platform::media
