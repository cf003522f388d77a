/*
 * Writes short clips whose pictures and sound can be recomputed from their position, then checks
 * the file from three sides: through the converter's reader, through libavformat and by walking
 * the raw bytes. writeClip() makes the shared file and keeps the segment count that later checks
 * compare with; the last two tests drive a writer directly to see what it refuses. Because each
 * picture carries its number and each sample follows from its index, a wrong offset, a lost chunk
 * or a changed order shows up as a wrong value.
 */
#include "platform/media/avi_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/media/bgr_converter.h"
#include "platform/media/media_file.h"
#include "tests/fixtures/clip_generator.h"
#include "tests/support/editor_fixture.h"
#include "tests/tools/numbered_picture.h"
#include "tools/framedump/frame_export.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace {

using platform::media::AviAudioFormat;
using platform::media::AviVideoFormat;
using platform::media::AviWriter;
using platform::media::AviWriterOptions;
using platform::media::MediaFile;
using tools_tests::numberedPicture;

constexpr int kWidth = 66;  // rows of 198 bytes: padded to 200
constexpr int kHeight = 48;
constexpr int kFrames = 12;
constexpr int kSamplesPerFrame = 320;  // 8000 Hz at 25 fps

class AviWriterTest : public EditorSandbox {
protected:
    std::filesystem::path file() const { return folder() / "out.avi"; }

    // 12 numbered frames with a mono tone, in segments of about four frames.
    void writeClip() {
        // A picture takes 200 * 48 = 9,600 bytes, so four fit in 40,000 and 12 frames need at
        // least three segments, well within the eight super-index entries. A failed ASSERT here
        // leaves only this helper, not the test that called it.
        AviWriter writer;
        AviWriterOptions options;
        options.segmentBytes = 40'000;
        options.superIndexEntries = 8;
        ASSERT_TRUE(writer.open(file(), AviVideoFormat{kWidth, kHeight, 25, 1},
                                AviAudioFormat{8000, 1}, options));
        std::vector<std::int16_t> tone(kSamplesPerFrame);
        // The tone is a ramp that repeats every 200 samples and runs on across frames: sample 320,
        // the first of frame 1, is 320 % 200 * 100 = 12,000. Its peak of 19,900 fits in 16 bits.
        for (int n = 0; n < kFrames; ++n) {
            for (int i = 0; i < kSamplesPerFrame; ++i)
                tone[i] = static_cast<std::int16_t>((n * kSamplesPerFrame + i) % 200 * 100);
            ASSERT_TRUE(writer.writeAudio(tone.data(), tone.size()));
            ASSERT_TRUE(writer.writeVideoFrame(numberedPicture(kWidth, kHeight, n).view()));
        }
        // Taken before finish(); the tests expect the finished file to hold exactly this many.
        segments_ = writer.segments();
        ASSERT_TRUE(writer.finish());
    }

    int segments_ = 0;
};

TEST_F(AviWriterTest, TheConverterReadsEverySegment) {
    writeClip();
    // With a single segment the checks below would never cross from one index chunk to the next.
    ASSERT_GE(segments_, 3);
    framedump::FrameExport frames;
    ASSERT_EQ(frames.open(file()), framedump::AviinitResult::Ok);
    EXPECT_EQ(frames.frameCount(), kFrames);
    EXPECT_EQ(frames.avi().chunkCount(), segments_);
    EXPECT_EQ(frames.avi().videoFormat().width, kWidth);
    EXPECT_EQ(frames.avi().videoFormat().height, kHeight);
    for (int n = 0; n < kFrames; ++n) {
        ASSERT_TRUE(frames.readFrame(n));
        EXPECT_EQ(frames.avi().entry(n).size, 200u * kHeight);
        EXPECT_EQ(fixtures::readFrameNumber(frames.picture().view()), n);
    }
}

TEST_F(AviWriterTest, LibavformatReadsThePictureAndTheSound) {
    writeClip();
    MediaFile video;
    ASSERT_TRUE(video.open(file(), MediaFile::Purpose::Video));
    EXPECT_EQ(video.info().width, kWidth);
    EXPECT_EQ(video.info().height, kHeight);
    EXPECT_DOUBLE_EQ(video.info().averageFrameTime100ns, 400'000);
    platform::media::BgrConverter bgr;
    int n = 0;
    while (auto frame = video.readVideoFrame()) {
        EXPECT_EQ(fixtures::readFrameNumber(bgr.convert(frame->frame)), n);
        // Frame times are exact multiples of 40 ms, so the last frame, number 11, starts at
        // 4,400,000.
        EXPECT_EQ(frame->time100ns, n * 400'000);
        ++n;
    }
    EXPECT_EQ(n, kFrames);

    MediaFile audio;
    ASSERT_TRUE(audio.open(file(), MediaFile::Purpose::Audio));
    std::int64_t samples = 0, time = 0;
    bool same = true;
    while (const AVFrame* frame = audio.readAudioFrame(&time)) {
        const auto* s = reinterpret_cast<const std::int16_t*>(frame->data[0]);
        // The reader may split the sound differently from the 320-sample writes, so the expected
        // value comes from the running count, not from the frame. One flag collects the result to
        // avoid a failure message per sample.
        for (int i = 0; i < frame->nb_samples; ++i)
            same = same && s[i] == static_cast<std::int16_t>((samples + i) % 200 * 100);
        samples += frame->nb_samples;
    }
    EXPECT_EQ(samples, kFrames * kSamplesPerFrame);
    EXPECT_TRUE(same);
}

TEST_F(AviWriterTest, HeadersSitWhereTheConverterLooks) {
    writeClip();
    std::ifstream in(file(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Stops the test before the fixed offsets below are read from a file too short to hold them.
    ASSERT_GT(bytes.size(), 240u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "AVI LIST");
    EXPECT_EQ(bytes.substr(108, 4), "vids");
    // Only the low byte of a little-endian field is read, which is enough for values below 256.
    EXPECT_EQ(static_cast<unsigned char>(bytes[140]), kFrames);
    EXPECT_EQ(static_cast<unsigned char>(bytes[172]), 40);
    EXPECT_EQ(bytes.substr(212, 4), "indx");
    // Every later segment is a RIFF 'AVIX' of its own.
    EXPECT_NE(bytes.find("AVIX"), std::string::npos);
}

// Every RIFF, list and chunk size leads exactly to the next one, and the
// RIFFs to the end of the file; each super-index entry names its index chunk
// with that chunk's size and frames; the main header counts the frames of the
// first RIFF; each stream header gives its rate and its largest chunk.
TEST_F(AviWriterTest, EverySizeLeadsToTheNextChunk) {
    writeClip();
    std::ifstream in(file(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Reads a little-endian number, or 0 when it would run past the end; the walks below still
    // move on by at least 8 bytes then, so they finish. The top byte is widened before the shift
    // so that it cannot turn into a sign bit.
    const auto u32 = [&](std::size_t at) -> std::size_t {
        if (at + 4 > bytes.size()) return 0;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        return p[0] | p[1] << 8 | p[2] << 16 | std::size_t{p[3]} << 24;
    };
    std::vector<int> framesPerRiff;
    std::size_t riff = 0;
    while (riff < bytes.size()) {
        ASSERT_EQ(bytes.substr(riff, 4), "RIFF") << riff;
        // A stored size leaves out the 8 bytes of id and size, hence the 8 added at each step.
        const std::size_t riffEnd = riff + 8 + u32(riff + 4);
        ASSERT_LE(riffEnd, bytes.size());
        int frames = 0;
        std::size_t list = riff + 12;
        // The step stands in the loop header so that the continue for lists other than movi still
        // moves to the next list.
        for (; list < riffEnd; list += 8 + u32(list + 4)) {
            ASSERT_EQ(bytes.substr(list, 4), "LIST") << list;
            if (bytes.substr(list + 8, 4) != "movi") continue;
            const std::size_t moviEnd = list + 8 + u32(list + 4);
            std::size_t chunk = list + 12;
            // Chunks start at even offsets, so an odd size is rounded up for the step: 5 gives (5
            // + 1) / 2 * 2 = 6.
            for (; chunk < moviEnd; chunk += 8 + (u32(chunk + 4) + 1) / 2 * 2) {
                const std::string id = bytes.substr(chunk, 4);
                ASSERT_TRUE(id == "00db" || id == "01wb" || id == "ix00" || id == "ix01")
                    << id << " at " << chunk;
                frames += id == "00db";
            }
            // The loop also ends when a size overshoots, so only landing exactly on the end proves
            // the sizes right.
            EXPECT_EQ(chunk, moviEnd);
        }
        EXPECT_EQ(list, riffEnd);
        framesPerRiff.push_back(frames);
        riff = riffEnd;
    }
    EXPECT_EQ(static_cast<int>(framesPerRiff.size()), segments_);
    EXPECT_EQ(u32(48), static_cast<std::size_t>(framesPerRiff.front()));  // avih dwTotalFrames

    std::size_t frames = 0;
    const std::size_t superIndex = 212;
    ASSERT_EQ(u32(superIndex + 12), static_cast<std::size_t>(segments_));
    for (int k = 0; k < segments_; ++k) {
        const std::size_t entry = superIndex + 32 + 16 * static_cast<std::size_t>(k);
        const std::size_t chunk = u32(entry);  // below 4 GB here
        ASSERT_EQ(bytes.substr(chunk, 4), "ix00") << k;
        EXPECT_EQ(u32(entry + 8), 8 + u32(chunk + 4)) << k;
        EXPECT_EQ(u32(entry + 12), u32(chunk + 12)) << k;
        EXPECT_EQ(u32(entry + 12), static_cast<std::size_t>(framesPerRiff[k])) << k;
        frames += u32(entry + 12);
    }
    EXPECT_EQ(frames, static_cast<std::size_t>(kFrames));

    // The stream headers: scale, rate and the largest chunk of each stream.
    const std::size_t video = bytes.find("strh") + 8;
    const std::size_t audio = bytes.find("strh", video) + 8;
    EXPECT_EQ(bytes.substr(audio, 4), "auds");
    // Only the quotient of rate and scale is checked, since different pairs can express the same
    // frame rate.
    EXPECT_EQ(u32(video + 24) / u32(video + 20), 25u);
    EXPECT_EQ(u32(video + 36), 200u * kHeight);
    EXPECT_EQ(u32(audio + 20), 2u);  // one block: a 16-bit mono sample frame
    EXPECT_EQ(u32(audio + 24) / u32(audio + 20), 8000u);
    // writeClip() hands over 320 samples of 2 bytes at a time, so the largest sound chunk is 640
    // bytes.
    EXPECT_EQ(u32(audio + 36), 2u * kSamplesPerFrame);
}

TEST_F(AviWriterTest, RefusesWhatDoesNotMatchItsFormat) {
    AviWriter writer;
    ASSERT_TRUE(writer.open(file(), AviVideoFormat{kWidth, kHeight, 25, 1}));
    EXPECT_FALSE(writer.writeVideoFrame(numberedPicture(kWidth + 1, kHeight, 0).view()));
    std::int16_t sample = 0;
    // The file was opened without an audio format, so even one sample is refused. finish() must
    // still succeed after both refusals.
    EXPECT_FALSE(writer.writeAudio(&sample, 1));
    EXPECT_TRUE(writer.finish());
    EXPECT_FALSE(
        writer.open(folder() / "none" / "out.avi", AviVideoFormat{kWidth, kHeight, 25, 1}));
    EXPECT_FALSE(writer.open(file(), AviVideoFormat{0, kHeight, 25, 1}));
}

TEST_F(AviWriterTest, StopsAtTheLastSegmentItsSuperIndexHolds) {
    AviWriter writer;
    AviWriterOptions options;
    options.segmentBytes = 40'000;
    options.superIndexEntries = 2;
    ASSERT_TRUE(writer.open(file(), AviVideoFormat{kWidth, kHeight, 25, 1}, std::nullopt, options));
    platform::Status status = platform::Status::success();
    int written = 0;
    // Only accepted frames are counted. The bound of 100 ends the loop if the writer never
    // refuses, and the status check then fails.
    while (written < 100 &&
           (status = writer.writeVideoFrame(numberedPicture(kWidth, kHeight, written).view())))
        ++written;
    EXPECT_FALSE(status);
    EXPECT_EQ(writer.segments(), 2);
    // One segment holds about four frames, so more than four shows that the second was used before
    // the writer stopped.
    EXPECT_GT(written, 4);
}

}  // namespace
