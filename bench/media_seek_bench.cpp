// The player beside the ffmpeg command on one 1080p long-GOP clip:
//  - exact seeks to random frames (median of single seeks), against
//    `ffmpeg -ss T -i clip -frames:v 1 -f null -` seeking to the same frames,
//    and against libavformat/libavcodec in this process (opened once, seek to
//    the key frame before the time, decode to it, convert it to BGR; the same
//    decoder thread count as the player's);
//  - unpaced throughput (decode, both hooks, no renderer), against
//    `ffmpeg -threads 1 -i clip -f null -`; one decoding thread each.
// The clip is written on first use into the build tree and kept.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_clip.h"
#include "platform/media/player.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

using bench::clip;
using bench::clipPath;

using platform::media::Player;
using platform::media::PlayerOptions;

// The same random frames for both sides.
const std::vector<int>& seekFrames() {
    static const std::vector<int> frames = [] {
        std::mt19937 random(2008);
        std::vector<int> result;
        for (int i = 0; i < 64; ++i)
            result.push_back(static_cast<int>(random() % clip().recipe.frames));
        return result;
    }();
    return frames;
}

std::int64_t frameTime100ns() {
    return static_cast<std::int64_t>(1e7 * clip().recipe.rateDenominator /
                                     clip().recipe.rateNumerator);
}

bool runQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

void BM_PlayerExactSeek(benchmark::State& state) {
    Player player(PlayerOptions{false});
    int got = -1;
    player.setGrabHook([&](const platform::gdi::ConstImageView& p, std::int64_t) {
        got = fixtures::readFrameNumber(p);
    });
    if (!player.open(clipPath())) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    static std::size_t next = 0;
    for (auto _ : state) {
        int frame = seekFrames()[next++ % seekFrames().size()];
        player.seek(frame * frameTime100ns());
        if (got != frame) state.SkipWithError("the seek delivered another frame");
    }
}

// The in-process baseline: what an exact seek costs done plainly with the
// libraries the player is built on.
class LibavSeeker {
public:
    bool open(const std::filesystem::path& path) {
        if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0) return false;
        if (avformat_find_stream_info(format_, nullptr) < 0) return false;
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream_ < 0) return false;
        decoder_ = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder_, format_->streams[stream_]->codecpar);
        decoder_->thread_count = 0;  // as the player: one per core
        decoder_->pkt_timebase = format_->streams[stream_]->time_base;
        return avcodec_open2(decoder_, codec, nullptr) >= 0;
    }
    ~LibavSeeker() {
        sws_freeContext(scaler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&decoder_);
        avformat_close_input(&format_);
    }
    // The frame at `time100ns`, as BGR; its drawn number.
    int frameAt(std::int64_t time100ns) {
        const AVRational base = format_->streams[stream_]->time_base;
        const AVStream* stream = format_->streams[stream_];
        const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        const std::int64_t target = av_rescale_q(time100ns, {1, 10'000'000}, base) + start;
        av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(decoder_);
        bool draining = false;
        for (;;) {
            int result = avcodec_receive_frame(decoder_, frame_);
            if (result == 0) {
                if (frame_->best_effort_timestamp >= target) return convert();
                av_frame_unref(frame_);
                continue;
            }
            if (result != AVERROR(EAGAIN) || draining) return -1;
            if (av_read_frame(format_, packet_) < 0) {
                draining = true;
                avcodec_send_packet(decoder_, nullptr);
                continue;
            }
            if (packet_->stream_index == stream_) avcodec_send_packet(decoder_, packet_);
            av_packet_unref(packet_);
        }
    }

private:
    int convert() {
        scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height,
                                       static_cast<AVPixelFormat>(frame_->format), frame_->width,
                                       frame_->height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr,
                                       nullptr, nullptr);
        const int stride = frame_->width * 3;
        // Room for what swscale writes past the last row of odd widths.
        bgr_.resize(static_cast<std::size_t>(stride) * frame_->height + 256);
        std::uint8_t* planes[4] = {bgr_.data(), nullptr, nullptr, nullptr};
        int strides[4] = {stride, 0, 0, 0};
        sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides);
        const int width = frame_->width, height = frame_->height;
        av_frame_unref(frame_);
        return fixtures::readFrameNumber(
            {bgr_.data(), width, height, stride, platform::gdi::PixelFormat::Bgr24});
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = av_packet_alloc();
    AVFrame* frame_ = av_frame_alloc();
    SwsContext* scaler_ = nullptr;
    std::vector<std::uint8_t> bgr_;
    int stream_ = -1;
};

void BM_LibavExactSeek(benchmark::State& state) {
    static LibavSeeker seeker;
    static const bool opened = seeker.open(clipPath());
    if (!opened) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    static std::size_t next = 0;
    for (auto _ : state) {
        int frame = seekFrames()[next++ % seekFrames().size()];
        if (seeker.frameAt(frame * frameTime100ns()) != frame)
            state.SkipWithError("the seek decoded another frame");
    }
}

void BM_FfmpegExactSeek(benchmark::State& state) {
    static std::size_t next = 0;
    for (auto _ : state) {
        int frame = seekFrames()[next++ % seekFrames().size()];
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.6f", frame * frameTime100ns() / 1e7);
        if (!runQuietly("ffmpeg -nostdin -v error -ss " + std::string(seconds) + " -i " +
                        clipPath().string() + " -frames:v 1 -f null -"))
            state.SkipWithError("ffmpeg failed");
    }
}

void BM_PlayerThroughput(benchmark::State& state) {
    Player player(PlayerOptions{false, 1});  // one decoding thread, as ffmpeg -threads 1
    std::vector<std::uint8_t> grabCopy;
    std::int64_t frames = 0;
    // The grab hook copies the frame, as the editor's live-grab bitmap does;
    // the composite hook touches it in place.
    player.setGrabHook([&](const platform::gdi::ConstImageView& p, std::int64_t) {
        grabCopy.resize(static_cast<std::size_t>(p.stride) * p.height);
        std::memcpy(grabCopy.data(), p.top, grabCopy.size());
    });
    player.setCompositeHook([&](platform::media::VideoSample& s) {
        s.pixels.pixel(0, 0)[0] ^= 1;
        ++frames;
    });
    if (!player.open(clipPath())) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    bool ended = false;
    player.setEndOfStreamHandler([&] { ended = true; });
    player.setRate(1e6);  // unpaced
    std::int64_t total = 0;
    for (auto _ : state) {
        frames = 0;
        ended = false;
        player.seek(0);
        player.run();
        while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        total += frames;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

void BM_FfmpegThroughput(benchmark::State& state) {
    for (auto _ : state)
        if (!runQuietly("ffmpeg -nostdin -v error -threads 1 -i " + clipPath().string() +
                        " -f null -"))
            state.SkipWithError("ffmpeg failed");
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * clip().recipe.frames,
                           benchmark::Counter::kIsRate);
}

// One seek per repetition, so the median is that of single seeks.
BENCHMARK(BM_PlayerExactSeek)
    ->Iterations(1)
    ->Repetitions(41)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibavExactSeek)
    ->Iterations(1)
    ->Repetitions(41)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegExactSeek)
    ->Iterations(1)
    ->Repetitions(41)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerThroughput)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegThroughput)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);  // the end of stream is posted to its loop
    clipPath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
