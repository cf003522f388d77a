/*
 * Checks the frame arithmetic and the AVI header reader with small tables of input and expected
 * value. The first tests turn a decoder's seconds, an AVI header's microseconds or a measured
 * length into a frame time in units of 100 ns, and pin which source wins. The following tests turn
 * such a frame time into rates, frame numbers, milliseconds and display text. The header test
 * writes small files into a temporary folder of its own and removes it at the end, and the last
 * test covers row sizes and the grab switch.
 */
#include "editor/media/frame_arithmetic.h"

#include <gtest/gtest.h>

#include <fstream>

#include "editor/media/avi_header.h"
#include "editor/media/frame_grabber.h"

using namespace frame_arithmetic;

// Both sources round to the nearest unit and then refuse a result that is not above zero.
// 1001/24000 s is 417083.33 units and gives 417083, while 1e-9 s is 0.01 units, rounds to 0 and so
// yields no value.
TEST(FrameTimeSources, DecoderAndMeasurementCountOnlyAboveZero) {
    struct {
        double seconds;
        std::optional<std::int64_t> frameTime;
    } cases[] = {{0.04, 400000},    {0.0333667, 333667},   {1001.0 / 24000, 417083},
                 {0, std::nullopt}, {-0.04, std::nullopt}, {1e-9, std::nullopt}};
    for (const auto& c : cases) {
        auto got = fromDecoder(c.seconds);
        ASSERT_EQ(got.has_value(), c.frameTime.has_value()) << c.seconds;
        if (got) {
            EXPECT_EQ(got->frameTime100ns, *c.frameTime) << c.seconds;
        }
    }
    EXPECT_EQ(fromMeasurement(400000.4)->frameTime100ns, 400000);
    // The unrounded length is kept beside the rounded one, so 400000.4 must come back with its
    // fraction.
    EXPECT_DOUBLE_EQ(fromMeasurement(400000.4)->exact100ns, 400000.4);
    EXPECT_FALSE(fromMeasurement(0));
}

// The call count matters as much as the value: the measuring callback may run once at most, and
// not at all when the decoder or the header has already given a frame time.
TEST(FrameTimeSources, TheFirstSourceThatTellsWinsAndMeasuringRunsLast) {
    struct {
        const char* name;
        double decoderSeconds;
        std::uint32_t aviMicros;
        std::optional<double> measured;
        std::optional<std::int64_t> frameTime;
        FrameTimeOrigin origin;
        bool measures;
    } cases[] = {
        {"decoder first", 0.04, 33367, 416667.0, 400000, FrameTimeOrigin::Decoder, false},
        {"a rate below 100 ns is none", 1e-9, 40000, {}, 400000, FrameTimeOrigin::AviHeader, false},
        {"header when the decoder says 0", 0, 33367, {}, 333667, FrameTimeOrigin::AviHeader, false},
        {"a header rate of 0 is none", 0, 250000000, 400000.2, 400000, FrameTimeOrigin::Measurement,
         true},
        {"measured last", 0, 0, 417083.3, 417083, FrameTimeOrigin::Measurement, true},
        {"nothing measured", 0, 0, {}, {}, FrameTimeOrigin::Measurement, true},
        {"a measured 0 is none", 0, 0, 0.0, {}, FrameTimeOrigin::Measurement, true},
    };
    for (const auto& c : cases) {
        int measureCalls = 0;
        // The third argument is a callback rather than a value so that measuring can be skipped.
        // It returns an empty optional when nothing could be measured.
        auto got = chooseFrameTime(c.decoderSeconds, c.aviMicros, [&] {
            ++measureCalls;
            return c.measured;
        });
        EXPECT_EQ(measureCalls, c.measures ? 1 : 0) << c.name;
        ASSERT_EQ(got.has_value(), c.frameTime.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(got->value.frameTime100ns, *c.frameTime) << c.name;
            EXPECT_EQ(got->origin, c.origin) << c.name;
        }
    }
}

// The rate is rounded to two decimals before it becomes a frame time. 41708 µs is 23.976 fps,
// becomes 23.98, and 1e7 / 23.98 gives 417014 instead of 417080. The limit lies at 200000000 µs:
// 0.005 fps still rounds up to 0.01, one microsecond more rounds down to 0.
TEST(FrameTimeSources, AviHeaderRoundsTheRateToHundredths) {
    struct {
        std::uint32_t micros;
        std::optional<std::int64_t> frameTime;
    } cases[] = {
        {40000, 400000},           {33367, 333667},           {41708, 417014},  // 23.98 fps
        {200000000, 1000000000},   {200000001, std::nullopt},  // a rate of 0 is no value
        {250000000, std::nullopt}, {0, std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = fromAviHeader(c.micros);
        ASSERT_EQ(got.has_value(), c.frameTime.has_value()) << c.micros;
        if (got) {
            EXPECT_EQ(got->frameTime100ns, *c.frameTime) << c.micros;
        }
    }
}

// 417083 units are 23.976 fps, shown as 23.98 and counted as 24 whole frames. A frame time of 0
// must give 0 for both and not divide.
TEST(FrameRates, DisplayedAndWhole) {
    struct {
        std::int64_t frameTime;
        double display;
        std::int32_t whole;
    } cases[] = {
        {333667, 29.97, 30}, {400000, 25, 25}, {416667, 24, 24}, {417083, 23.98, 24}, {0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(displayFps(c.frameTime), c.display) << c.frameTime;
        EXPECT_EQ(wholeFps(c.frameTime), c.whole) << c.frameTime;
    }
}

// Exact halves go to the even frame: 1.5 becomes 2, 2.5 also becomes 2, and 3.5 becomes 4. The
// last row gives 7.2e9 frames, which must stop at the largest 32-bit value instead of wrapping.
TEST(FrameNumbers, RoundToEvenAndGuardAZeroFrameTime) {
    struct {
        std::int64_t position;
        std::int64_t frameTime;
        std::int32_t frame;
    } cases[] = {{600000, 400000, 2},
                 {1000000, 400000, 2},
                 {1400000, 400000, 4},
                 {333667 * 7, 333667, 7},
                 {123456, 0, 0},
                 {72'000'000'000, 10, 2147483647}};  // two hours at a damaged file's frame time
    for (const auto& c : cases) EXPECT_EQ(frameAt(c.position, c.frameTime), c.frame) << c.position;
    // Here the position is in milliseconds: 1000 ms at 40 ms a frame is frame 25.
    EXPECT_EQ(openedFrame(1000, 400000), 25);
    EXPECT_EQ(openedFrame(1000, 5000), 0);  // frame time under a millisecond
}

TEST(TimeDisplay, MillisecondsTextAndPanel) {
    EXPECT_EQ(positionMs(333667, false), 33);
    EXPECT_EQ(positionMs(333667, true), 34);  // PAL counts a partial millisecond
    EXPECT_EQ(positionMs(400000, true), 40);
    // 3723 s is one hour, two minutes and three seconds; hours carry no leading zero.
    EXPECT_EQ(timeText(3723000), "1:02:03");
    EXPECT_EQ(timeText(0), "0:00:00");
    EXPECT_EQ(timePanelText(1000, 25, false), "当前时间: 0:00:01  当前帧：25 ");
    EXPECT_EQ(timePanelText(0, 0, true), "当前时间: 0:00:00 当前帧：0 ");
}

TEST(AviHeader, ReadsTheMainHeadersFrameTimeOnlyFromAFullAviHeader) {
    auto folder =
        std::filesystem::temp_directory_path() / ("velluminar-avi-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, std::string bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return folder / name;
    };
    // Builds 36 bytes: 4 + 4 + 8 + 16 bytes of preamble, then the frame time at offset 32, lowest
    // byte first.
    auto avi = [](std::uint32_t micros) {
        std::string bytes =
            std::string("RIFF") + std::string(4, '\0') + "AVI LIST" + std::string(16, '\0');
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(micros >> (8 * i)));
        return bytes;
    };
    // A file of 36 bytes without the RIFF and AVI marks is read in full but reports 0
    // microseconds, whereas one cut to 30 bytes opens and yields no bytes at all.
    struct {
        const char* name;
        std::string bytes;
        bool full;
        std::uint32_t micros;
    } cases[] = {
        {"plain.avi", std::string(36, 'x'), true, 0},
        {"short.avi", avi(40000).substr(0, 30), false, 0},
        {"pal.avi", avi(40000), true, 40000},
        {"ntsc.avi", avi(33367), true, 33367},
        {"slow.avi", avi(250000000), true, 250000000},
    };
    for (const auto& c : cases) {
        auto first = avi_header::readFirstBytes(write(c.name, c.bytes));
        EXPECT_TRUE(first.opened);
        ASSERT_EQ(first.bytes.has_value(), c.full) << c.name;
        if (first.bytes) {
            EXPECT_EQ(avi_header::frameMicros(*first.bytes), c.micros) << c.name;
        }
    }
    EXPECT_FALSE(fromAviHeader(250000000));
    EXPECT_FALSE(avi_header::readFirstBytes(folder / "missing.avi").opened);
    std::filesystem::remove_all(folder);
}

TEST(FrameGrabbing, LineSizesAndTheGrabSwitch) {
    // Rows are padded to four bytes: 641 pixels of 3 bytes are 1923, so 1924.
    EXPECT_EQ(GetDIBLineSize(24, 641), 1924);
    EXPECT_EQ(GetDIBLineSize(15, 3), 8);
    EXPECT_EQ(GetDIBLineSize(8, 1), 4);
    EXPECT_FALSE(toggledGrabFrames(true, false));
    EXPECT_TRUE(toggledGrabFrames(false, false));
    EXPECT_FALSE(toggledGrabFrames(false, true));  // an audio file has no frames to grab
}
