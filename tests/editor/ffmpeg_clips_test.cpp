// The editor on clips made by the ffmpeg command with the settings of common
// encoders and authoring tools (the files users have), driven through its
// commands and compared with what the ffmpeg command decodes.
#include <gtest/gtest.h>

#include <map>

#include "editor/command_walk.h"
#include "tests/fixtures/ffmpeg_clips.h"

namespace fixtures {
// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of
// FfmpegClip. Without it a failing test would print the parameter as raw bytes.
void PrintTo(const FfmpegClip& clip, std::ostream* out) { *out << clip.fileName; }
}  // namespace fixtures

namespace {

using fixtures::FfmpegClip;
using Damage = FfmpegClip::Damage;

// walk() steps back six frames from jumpFrame and expects each number exactly, so jumpFrame must
// be at least 6. With a key frame every 24 frames, 26 gives the steps 25 down to 20, which cross
// the key frame at 24.
struct Case {
    FfmpegClip clip;
    int jumpFrame;  // just after a key frame in the middle: stepping back crosses a group
};

// x264 as HandBrake and phone software leave it: B-frames, a key frame every
// second or so.
const std::vector<std::string> kX264 = {"-c:v", "libx264", "-preset", "veryfast", "-crf",
                                        "22",   "-bf",     "3",       "-g",       "24"};

// Takes the first list by value, so kX264 itself stays unchanged. The added options come last, and
// ffmpeg lets the last value of a repeated option win: kX264 followed by "-g", "60" gives groups
// of 60, not 24.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A clip of the table: name, what it stands for, ffmpeg's output options,
// then what differs from a 4 s, 320 x 240, 25 fps clip without sound.
struct Clip {
    Clip(std::string fileName, std::string shape, std::vector<std::string> options) {
        clip.fileName = std::move(fileName);
        clip.shape = std::move(shape);
        clip.options = std::move(options);
    }
    // This and the setters below return the same object so that a table row can chain them. The
    // chain runs on a temporary that lives until the end of the row's expression, long enough for
    // jumpTo() or .clip to copy the result out.
    Clip& size(int width, int height) {
        clip.width = width;
        clip.height = height;
        return *this;
    }
    // The rate stays text so that a fraction such as 30000/1001 remains exact.
    Clip& rate(std::string rate) {
        clip.rate = std::move(rate);
        return *this;
    }
    // The length has to leave room for walk(). Two seconds at 25 fps give 50 frames: a step after
    // playing past frame 15 must still stop below half of that, 25, and the jump to 26 must lie
    // inside the clip. A jump to 252 needs the 12 s clip with its 300 frames.
    Clip& seconds(double seconds) {
        clip.seconds = seconds;
        return *this;
    }
    Clip& filters(std::string filters) {
        clip.filters = std::move(filters);
        return *this;
    }
    // The delay is how long the sound starts after the picture; 0 starts both together.
    Clip& sound(double delaySeconds = 0) {
        clip.sound = true;
        clip.soundDelaySeconds = delaySeconds;
        return *this;
    }
    Clip& picture(std::string source) {
        clip.picture = std::move(source);
        return *this;
    }
    // For files without time stamps. SetUp() hands this on as countFrames_, which makes the
    // expected frame for counter K simply the K-th decoded one.
    Clip& timeless() {
        clip.timeless = true;
        return *this;
    }
    Clip& copiedFrom(double seconds) {
        clip.copiedFromSeconds = seconds;
        return *this;
    }
    // The position is a fraction of the file, so 0.6 goes with "cut off at 60 %". The block sizes
    // used with StartCut are the container's own units: 2048 bytes for a DVD sector, 188 for a
    // transport stream packet.
    Clip& damaged(Damage damage, double at, int blockBytes = 1) {
        clip.damage = damage;
        clip.damageAt = at;
        clip.blockBytes = blockBytes;
        return *this;
    }
    // Ends a row of the walking table, copying the clip so that nothing refers to the temporary
    // builder.
    Case jumpTo(int frame) const { return {clip, frame}; }
    // Public because the colour table takes the clip directly, without a jump frame.
    FfmpegClip clip;
};

// Rows need unique file names, also across colourClips(): clipPath() uses the name as its key, and
// a repeated name would silently return the clip written first.
const std::vector<Case>& cases() {
    // Where -g sets the group length, the jump goes two frames past a key frame: 26 for groups of
    // 12 or 24, 62 for 60, 252 for 250, 32 for 15. clock_wrap.ts uses 56 for another reason. A
    // 33-bit clock at 90 kHz wraps after about 95443.7 s, so an offset of 95441.7 s puts the wrap
    // 2 s in, near frame 50. walk() plays from 16 frames before the jump to past 2 frames after
    // it, here from 40 to beyond 58, and so runs across the wrap.
    static const std::vector<Case> table = {
        Clip("mpeg4_xvid_bf2.avi", "MPEG-4 ASP, 2 B-frames, XVID tag, in AVI",
             {"-c:v", "mpeg4", "-vtag", "XVID", "-bf", "2", "-g", "12", "-q:v", "4"})
            .jumpTo(26),
        Clip("libxvid_packed.avi", "libxvid with B-frames in AVI (packed bitstream)",
             {"-c:v", "libxvid", "-bf", "2", "-g", "12", "-q:v", "4"})
            .jumpTo(26),
        Clip("x264.mp4", "H.264 with B-frames in MP4, as HandBrake writes it",
             with(kX264, {"-c:a", "aac", "-movflags", "+faststart"}))
            .sound()
            .jumpTo(26),
        Clip("x264_ntsc.mkv", "H.264 with B-frames in Matroska at 29.97 fps", kX264)
            .rate("30000/1001")
            .jumpTo(26),
        Clip("x264.avi", "H.264 with B-frames in AVI", kX264).jumpTo(26),
        Clip("x264_5994.mkv",
             "H.264 at 59.94 fps in Matroska (millisecond times), as screen "
             "recorders write it",
             with(kX264, {"-g", "60"}))
            .rate("60000/1001")
            .seconds(3)
            .jumpTo(62),
        Clip("x264_long_gop.mkv", "H.264 with a key frame every 10 s, HandBrake's default",
             {"-c:v", "libx264", "-preset", "veryfast", "-crf", "22", "-g", "250"})
            .seconds(12)
            .jumpTo(252),
        Clip("x264_odd_size.mp4", "H.264 at 350 x 262 (rows not a multiple of 4 bytes)", kX264)
            .size(350, 262)
            .jumpTo(26),
        Clip("x264_no_edit_list.mp4", "H.264 with B-frames in MP4 without an edit list",
             with(kX264, {"-use_editlist", "0"}))
            .jumpTo(26),
        Clip("copied_cut.mp4", "H.264 in MP4 cut at 1.3 s without re-encoding", kX264)
            .sound()
            .copiedFrom(1.3)
            .jumpTo(26),
        Clip("copied_cut.mkv", "H.264 in Matroska cut at 1.3 s without re-encoding", kX264)
            .sound()
            .copiedFrom(1.3)
            .jumpTo(26),
        Clip("x264_open_gop.mkv", "H.264 with open groups (recovery points) in Matroska",
             with(kX264, {"-x264-params", "open-gop=1"}))
            .jumpTo(26),
        Clip("x265.mp4", "H.265 in MP4",
             {"-c:v", "libx265", "-preset", "fast", "-x265-params",
              "keyint=24:min-keyint=24:bframes=4:log-level=error", "-tag:v", "hvc1"})
            .jumpTo(26),
        Clip("vp9.webm", "VP9 in WebM",
             {"-c:v", "libvpx-vp9", "-b:v", "0", "-crf", "34", "-g", "24", "-deadline", "good",
              "-cpu-used", "8", "-c:a", "libopus"})
            .sound()
            .jumpTo(26),
        Clip("mpeg2_ps.mpg", "MPEG-2 program stream, B-frames, open groups",
             {"-c:v", "mpeg2video", "-bf", "2", "-g", "12", "-b:v", "2M", "-c:a", "mp2", "-f",
              "mpeg"})
            .size(352, 288)
            .sound()
            .jumpTo(26),
        Clip("pal_dvd.vob", "PAL DVD video (-target pal-dvd)", {"-target", "pal-dvd", "-f", "vob"})
            .size(720, 576)
            .seconds(3)
            .sound()
            .jumpTo(32),
        Clip("ntsc_dvd.mpg", "NTSC DVD video at 29.97 fps (-target ntsc-dvd)",
             {"-target", "ntsc-dvd"})
            .size(720, 480)
            .rate("30000/1001")
            .seconds(3)
            .sound()
            .jumpTo(32),
        Clip("pal_vcd.mpg", "PAL video CD (-target pal-vcd)", {"-target", "pal-vcd"})
            .size(352, 288)
            .seconds(3)
            .sound()
            .jumpTo(32),
        Clip("pal_dvd_part2.vob", "The second VOB file of a PAL DVD title (begins mid-group)",
             {"-target", "pal-dvd", "-f", "vob"})
            .size(720, 576)
            .seconds(6)
            .sound()
            .damaged(Damage::StartCut, 0.4, 2048)
            .jumpTo(32),
        Clip("dvb_cut.ts", "A broadcast recording in a transport stream begun mid-group",
             {"-c:v", "mpeg2video", "-bf", "2", "-g", "12", "-b:v", "2M", "-c:a", "mp2", "-f",
              "mpegts"})
            .seconds(6)
            .sound()
            .damaged(Damage::StartCut, 0.3, 188)
            .jumpTo(32),
        Clip("h264_cut.ts", "H.264 broadcast recording begun mid-group",
             with(kX264, {"-c:a", "mp2", "-f", "mpegts"}))
            .seconds(6)
            .sound()
            .damaged(Damage::StartCut, 0.3, 188)
            .jumpTo(32),
        Clip("elementary.mpg", "An MPEG-1 video elementary stream named .mpg (no time stamps)",
             {"-c:v", "mpeg1video", "-bf", "2", "-g", "12", "-b:v", "1M", "-f", "mpeg1video"})
            .timeless()
            .jumpTo(26),
        Clip("mpeg2.ts", "MPEG-2 in a transport stream starting at 10 s",
             {"-c:v", "mpeg2video", "-bf", "2", "-g", "12", "-b:v", "2M", "-c:a", "mp2",
              "-output_ts_offset", "10", "-f", "mpegts"})
            .sound()
            .jumpTo(26),
        Clip("clock_wrap.ts", "MPEG-2 transport stream whose 33-bit clock wraps at 2 s",
             {"-c:v", "mpeg2video", "-bf", "2", "-g", "12", "-b:v", "2M", "-c:a", "mp2",
              "-output_ts_offset", "95441.7", "-f", "mpegts"})
            .sound()
            .jumpTo(56),
        Clip("x264.m2ts", "H.264 in a BDAV transport stream, as camcorders write it",
             with(kX264, {"-c:a", "ac3", "-mpegts_m2ts_mode", "1", "-f", "mpegts"}))
            .sound()
            .jumpTo(26),
        Clip("wmv2.wmv", "Windows Media Video 8 in ASF",
             {"-c:v", "wmv2", "-b:v", "1M", "-g", "12", "-c:a", "wmav2"})
            .sound()
            .jumpTo(26),
        Clip("msmpeg4_15fps.asf", "MS MPEG-4 v3 in ASF at 15 fps, as early streaming files",
             {"-c:v", "msmpeg4", "-b:v", "500k", "-g", "15", "-c:a", "wmav1", "-f", "asf"})
            .rate("15")
            .sound()
            .jumpTo(32),
        Clip("rv20.rm", "RealVideo 2 in RealMedia",
             {"-c:v", "rv20", "-b:v", "1M", "-g", "12", "-c:a", "ac3", "-f", "rm"})
            .sound()
            .jumpTo(26),
        Clip("mjpeg.avi", "Motion JPEG in AVI, as cameras write it",
             {"-c:v", "mjpeg", "-q:v", "3", "-c:a", "pcm_s16le"})
            .sound()
            .jumpTo(26),
        Clip("pal.dv", "PAL DV (-target pal-dv)", {"-target", "pal-dv"})
            .size(720, 576)
            .seconds(2)
            .jumpTo(26),
        Clip("dv.avi", "PAL DV in AVI with PCM sound",
             {"-c:v", "dvvideo", "-c:a", "pcm_s16le", "-ar", "48000"})
            .size(720, 576)
            .seconds(2)
            .sound()
            .jumpTo(26),
        Clip("msmpeg4.avi", "MS MPEG-4 v3 (DivX 3) in AVI",
             {"-c:v", "msmpeg4", "-vtag", "DIV3", "-q:v", "4", "-g", "12"})
            .jumpTo(26),
        Clip("film.mp4", "H.264 in MP4 at 23.976 fps", kX264).rate("24000/1001").jumpTo(26),
        Clip("vfr_phone.mp4", "H.264 in MP4 with jittered time stamps and dropped frames",
             with(kX264, {"-fps_mode", "vfr", "-video_track_timescale", "90000", "-c:a", "aac"}))
            .rate("30")
            .filters("select='not(eq(mod(n\\,7)\\,3))',setpts='N/30/TB+0.004*sin(N)/TB'")
            .sound()
            .jumpTo(26),
        Clip("hd1080i.mp4", "1080i H.264, BT.709, top field first",
             with(kX264, {"-flags", "+ildct+ilme", "-top", "1", "-colorspace", "bt709",
                          "-color_primaries", "bt709", "-color_trc", "bt709"}))
            .size(1920, 1080)
            .seconds(2)
            .jumpTo(26),
        Clip("late_sound.mp4", "H.264 in MP4 whose sound starts 0.6 s after the picture",
             with(kX264, {"-c:a", "aac"}))
            .sound(0.6)
            .jumpTo(26),
        Clip("cut_short.mkv", "H.264 in Matroska cut off at 60 %", kX264)
            .damaged(Damage::CutShort, 0.6)
            .jumpTo(26),
        Clip("cut_short.mp4", "H.264 in MP4 (index first) cut off at 60 %",
             with(kX264, {"-movflags", "+faststart"}))
            .damaged(Damage::CutShort, 0.6)
            .jumpTo(26),
        Clip("damaged.ts", "MPEG-2 transport stream with 2 KiB of noise in the middle",
             {"-c:v", "mpeg2video", "-bf", "2", "-g", "12", "-b:v", "2M", "-c:a", "mp2", "-f",
              "mpegts"})
            .sound()
            .damaged(Damage::Scribbled, 0.45)
            .jumpTo(26),
        Clip("damaged.avi", "Xvid AVI with 2 KiB of noise in the middle",
             {"-c:v", "libxvid", "-bf", "2", "-g", "12", "-q:v", "4"})
            .damaged(Damage::Scribbled, 0.5)
            .jumpTo(56),
    };
    return table;
}

// The clips, each written once per test program when first asked for.
std::filesystem::path clipPath(const FfmpegClip& clip) {
    // Owns the directory for one run. The process number in its name keeps test programs running
    // at the same time out of each other's files.
    struct Folder {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("velluminar-ffmpeg-clips-" + std::to_string(::getpid()));
        // Failures are remembered as well: a clip that could not be written is not tried again,
        // and each later request reports the same message.
        std::map<std::string, platform::Status> written;
        Folder() { std::filesystem::create_directories(path); }
        // The overload with an error code does not throw on a file system error. An exception
        // leaving a destructor would end the program.
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    // Shared by both test suites and destroyed at program exit, which removes the clips.
    static Folder folder;
    auto found = folder.written.find(clip.fileName);
    if (found == folder.written.end())
        found = folder.written.emplace(clip.fileName, fixtures::writeFfmpegClip(folder.path, clip))
                    .first;
    // GoogleTest turns the exception into a failure of the current test, so the other clips still
    // run.
    if (!found->second) throw std::runtime_error(found->second.message());
    return folder.path / clip.fileName;
}

// Lookup needs this overload next to Case, since the one for FfmpegClip does not apply to the
// struct around it.
void PrintTo(const Case& c, std::ostream* out) { *out << c.clip.fileName; }

// CommandWalk already brings the GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FfmpegClips : public CommandWalk, public ::testing::WithParamInterface<Case> {
protected:
    // Numbers may pass the number of frames (frames dropped, a cut start);
    // damage is known from the intact copy.
    bool concealed(const fixtures::ReferenceFrame& frame) const override {
        // The base rule also excuses numbers at or above the frame count, which would hide real
        // mismatches here. vfr_phone.mp4 drops frames 3, 10, 17 and so on, leaving 103 of 120, yet
        // its numbers run up to 119. Those above 102 must still be compared.
        return frame.concealed || frame.number < 0;
    }

    void SetUp() override {
        CommandWalk::SetUp();
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so walk() does not run
        // without its clip and reference.
        ASSERT_TRUE(fixtures::ffmpegAvailable()) << "the ffmpeg command is needed";
        // Writes the clip on first use, so it has to come before the reference decode, which reads
        // the file.
        path_ = clipPath(GetParam().clip);
        // Overwritten data: the intact copy tells the times of the packets.
        reference_ = fixtures::ffmpegReferenceFrames(
            path_, GetParam().clip.damage == Damage::Scribbled ? fixtures::intactCopy(path_)
                                                               : std::filesystem::path());
        // walk() reads the first and last reference frames without checking, and expectedFrame()
        // clamps to size() - 1, which would wrap around for an empty list.
        ASSERT_GT(reference_.size(), 30u) << GetParam().clip.shape;
        countFrames_ = GetParam().clip.timeless;
    }
};

TEST_P(FfmpegClips, EveryCommandShowsTheFrameFfmpegGives) {
    // Adds the clip's description to each failure inside walk(), whose own messages name just the
    // command and the panel number.
    SCOPED_TRACE(GetParam().clip.shape);
    walk(GetParam().jumpFrame);
}

// Colours: a patch of red 200, green 50, blue 30 converted to YUV with the
// matrix and range the file says (or, untagged, the one players assume for
// its size) comes back as that colour in the grab copy and on screen.
std::string patch(int width, int height, const char* matrix, const char* range,
                  const char* format = "yuv420p") {
    // 0xC8321E is red 200, green 50, blue 30, the values PatchKeepsItsColour expects, so the two
    // must change together. Going through rgb24 first leaves the conversion to YUV to the scale
    // filter, where the matrix and range are given.
    return "color=c=0xC8321E:s=" + std::to_string(width) + "x" + std::to_string(height) +
           ":r=25:d=1,format=rgb24,scale=out_color_matrix=" + matrix + ":out_range=" + range +
           ",format=" + format;
}

// Each patch must be converted with the matrix and range that its row's tags state, or that its
// size implies when untagged. The 1080p clip tagged BT.601 sets tag against size: a reader that
// went by size alone would get its colour wrong.
const std::vector<FfmpegClip>& colourClips() {
    static const std::vector<FfmpegClip> table = {
        Clip("hd_bt709.mp4", "1080p H.264 tagged BT.709",
             with(kX264,
                  {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"}))
            .picture(patch(1920, 1080, "bt709", "tv"))
            .clip,
        Clip("hd_untagged.mkv", "720p H.264 in BT.709, untagged", kX264)
            .picture(patch(1280, 720, "bt709", "tv"))
            .clip,
        Clip("hd_tagged_601.mp4", "1080p H.264 tagged BT.601",
             with(kX264, {"-colorspace", "smpte170m"}))
            .picture(patch(1920, 1080, "bt601", "tv"))
            .clip,
        Clip("phone_full_range.mp4", "1080p H.264, BT.709, full range, as phones record",
             with(kX264, {"-colorspace", "bt709", "-color_range", "pc"}))
            .picture(patch(1920, 1080, "bt709", "pc"))
            .clip,
        Clip("sd_untagged.avi", "PAL MPEG-4 in BT.601, untagged", {"-c:v", "mpeg4", "-q:v", "2"})
            .picture(patch(720, 576, "bt601", "tv"))
            .clip,
        Clip("mjpeg_full.avi", "Motion JPEG, full range", {"-c:v", "mjpeg", "-q:v", "2"})
            .picture(patch(640, 480, "bt601", "pc", "yuvj422p"))
            .clip,
    };
    return table;
}

// Built on the plain sandbox, as these tests open a clip and look at one frame, with no reference
// decode.
class FfmpegColours : public EditorSandbox, public ::testing::WithParamInterface<FfmpegClip> {};

TEST_P(FfmpegColours, PatchKeepsItsColour) {
    ASSERT_TRUE(fixtures::ffmpegAvailable()) << "the ffmpeg command is needed";
    // The answer has to be waiting before N3Click() asks for a file.
    dialogs.answerFile(clipPath(GetParam()).string());
    TMain main;
    main.N3Click();
    // A message box here means that opening failed; its text becomes the failure message.
    ASSERT_TRUE(dialogs.boxes().empty()) << dialogs.boxes().front().text;
    const platform::gdi::Bitmap grabbed = main.mediaSide().SampleGrabber.copyFrame();
    // Stops before the pixel reads below if no frame has reached the grabber.
    ASSERT_GT(grabbed.width(), 0);
    const std::uint8_t* pixel = grabbed.view().pixel(grabbed.width() / 2, grabbed.height() / 2);
    const QImage shown = main.FilterGraph->videoWindow()->currentFrame();
    ASSERT_FALSE(shown.isNull());
    // Halving before multiplying by 3 keeps the pointer on a pixel boundary for odd widths too.
    // constScanLine() allows for padding at the end of rows.
    const std::uint8_t* screen = shown.constScanLine(shown.height() / 2) + shown.width() / 2 * 3;
    const int expected[3] = {30, 50, 200};  // blue, green, red
    for (int c = 0; c < 3; ++c) {
        // The tolerance of 6 leaves room for rounding and lossy coding but not for a wrong matrix:
        // this patch stored as BT.709 and read as BT.601 comes back with red near 187 and green
        // near 36, both more than 6 off.
        EXPECT_NEAR(pixel[c], expected[c], 6) << GetParam().shape << ", grab copy, byte " << c;
        EXPECT_NEAR(screen[c], expected[c], 6) << GetParam().shape << ", screen, byte " << c;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, hence clipTestName().
// File names that differ just in punctuation would collide: x264.mp4 and x264_mp4 both become
// x264_mp4.
INSTANTIATE_TEST_SUITE_P(Encoders, FfmpegColours, ::testing::ValuesIn(colourClips()),
                         [](const auto& info) { return clipTestName(info.param.fileName); });

INSTANTIATE_TEST_SUITE_P(Encoders, FfmpegClips, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return clipTestName(info.param.clip.fileName); });

}  // namespace
