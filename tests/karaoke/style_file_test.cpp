// The .KCT codec against files laid out byte by byte: every field at its
// offset, the three lengths, the carried line's exact size, clamped counts
// and a round trip that keeps every byte.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/text/gbk.h"
#include "plugins/karaoke/karaoke_style_file.h"

using karaoke::KaraokeStyle;
using karaoke::StyleFileError;

namespace {

// Bytes that are not set stay 0, and the setters return the object so that calls can be chained.
// Integers are stored in the machine's own byte order.
class Bytes {
public:
    explicit Bytes(std::size_t size) : bytes_(size, 0) {}
    Bytes& i32(std::size_t offset, std::int32_t value) {
        // at() checks the last of the four bytes, so a value running past the end throws instead
        // of writing outside the vector; stepping back 3 gives the first byte.
        std::memcpy(&bytes_.at(offset + 3) - 3, &value, 4);
        return *this;
    }
    Bytes& u8(std::size_t offset, std::uint8_t value) {
        bytes_.at(offset) = value;
        return *this;
    }
    Bytes& text(std::size_t offset, const std::string& value) {
        for (std::size_t i = 0; i < value.size(); ++i) u8(offset + i, value[i]);
        return *this;
    }
    // Character slot k (1-based) of the caption at 352 or of the carried line at 1557.
    Bytes& slot(std::size_t table, int k, std::int32_t wipe, std::uint8_t size, std::uint8_t row,
                const std::string& chars) {
        // A slot is 8 bytes: the wipe at 0, the size at 4, the row at 5 and up to two character
        // bytes from 6. Slot 3 of the caption starts at 352 + 16 = 368.
        const std::size_t at = table + 8 * static_cast<std::size_t>(k - 1);
        i32(at, wipe).u8(at + 4, size).u8(at + 5, row);
        return text(at + 6, chars);
    }
    std::vector<std::uint8_t>& get() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// The 150 caption slots end at 1552, where the flag byte lies. The carried line's count follows at
// 1553, and its 50 slots run from 1557 to the end of the longest form at 1957.
constexpr std::size_t kCaptionSlots = 352;
constexpr std::size_t kCarriedSlots = 1557;

std::string gbk(const char* utf8) { return platform::text::utf8ToGbk(utf8); }

// A generator's file: two rows, a carried line of two characters.
Bytes generatorFile() {
    Bytes b(1957);
    b.u8(0, 1).i32(4, 3).i32(8, 0x00112233).i32(12, 0x00445566);
    b.u8(16, 1).i32(20, 0x000000FF).i32(24, 0x0000FF00).i32(28, 0x00FF0000).i32(32, 0x00808080);
    b.text(36, gbk("黑体")).i32(292, 28).i32(296, 0x000000FF).i32(300, 0x00FF0000);
    b.i32(304, 3).i32(308, 100).i32(312, 60).i32(316, 160).i32(320, 40).i32(324, 110);
    b.i32(328, 170).i32(332, 200).i32(336, 4).i32(340, 30).i32(344, 25).i32(348, 2);
    const std::string one = gbk("一"), two = gbk("二");
    b.slot(kCaptionSlots, 1, 12, 2, 1, one).slot(kCaptionSlots, 2, 8, 2, 1, two);
    b.slot(kCaptionSlots, 3, 20, 1, 2, "a");
    // These settings lie in the wipe fields of caption slots 145 to 150: 352 + 144 * 8 = 1504,
    // then one every 8 bytes.
    b.i32(1504, 7).i32(1512, 9).i32(1520, 20).i32(1528, -1).i32(1536, 4).i32(1544, 5);
    b.u8(1552, 1).i32(1553, 2);
    b.slot(kCarriedSlots, 1, 0, 2, 4, one).slot(kCarriedSlots, 2, 0, 1, 4, "b");
    return b;
}

KaraokeStyle decoded(std::vector<std::uint8_t> bytes) {
    KaraokeStyle style;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that has to return one. A failed decode is reported and the style is handed on all the same.
    EXPECT_EQ(karaoke::decodeStyle(bytes, style), StyleFileError::None);
    return style;
}

}  // namespace

TEST(StyleFile, EveryFieldOfAGeneratorsFileAtItsOffset) {
    const KaraokeStyle s = decoded(generatorFile().get());
    const karaoke::KaraokeStyleFonts& f = s.fonts;
    EXPECT_EQ(f.strokeOn, 1);
    EXPECT_EQ(f.strokeWidth, 3);
    EXPECT_EQ(f.strokeColour, 0x00112233u);
    EXPECT_EQ(f.sungStrokeColour, 0x00445566u);
    EXPECT_EQ(f.gradientOn, 1);
    EXPECT_EQ(f.gradientStart, 0x000000FFu);
    EXPECT_EQ(f.sungGradientStart, 0x0000FF00u);
    EXPECT_EQ(f.gradientEnd, 0x00FF0000u);
    EXPECT_EQ(f.sungGradientEnd, 0x00808080u);
    EXPECT_EQ(platform::text::fixedField(f.faceName, 256), gbk("黑体"));
    EXPECT_EQ(f.pointSize, 28);
    EXPECT_EQ(f.textColour, 0x000000FFu);
    EXPECT_EQ(f.sungTextColour, 0x00FF0000u);

    const karaoke::KaraokeCaptionBlock& c = s.caption;
    EXPECT_EQ(c.count, 3);
    EXPECT_EQ(c.beginFrame, 100);
    EXPECT_EQ(c.timeFrame, 60);
    EXPECT_EQ(c.tBeginFrame, 160);
    EXPECT_EQ(c.tTimeFrame, 40);
    EXPECT_EQ(c.firstGo, 110);
    EXPECT_EQ(c.twoGo, 170);
    EXPECT_EQ(c.y, 200);
    EXPECT_EQ(c.rowSpacing, 4);
    EXPECT_EQ(c.leftMargin, 30);
    EXPECT_EQ(c.rightMargin, 25);
    EXPECT_EQ(c.rowMode, 2);
    EXPECT_EQ(c.chars[0].wipeFrames, 12);
    EXPECT_EQ(c.chars[1].text(), gbk("二"));
    EXPECT_EQ(c.chars[2].size, 1);
    EXPECT_EQ(c.chars[2].row, 2);
    EXPECT_EQ(c.chars[2].text(), "a");

    EXPECT_EQ(s.settings.stopFrame, 7);
    EXPECT_EQ(s.settings.tStopFrame, 9);
    EXPECT_EQ(s.settings.fadeIn, 20);
    EXPECT_EQ(s.settings.fadeOut, -1);
    EXPECT_EQ(s.settings.gradientStyle, 4);
    EXPECT_EQ(s.settings.sungGradientStyle, 5);
    // The settings are not the wipe frames of characters 145..150.
    EXPECT_EQ(c.chars[144].wipeFrames, 0);
    EXPECT_EQ(c.chars[149].wipeFrames, 0);

    EXPECT_TRUE(s.hasFlag);
    EXPECT_EQ(s.carriedFlag, 1);
    ASSERT_TRUE(s.hasCarriedLine);
    EXPECT_EQ(s.carried.count, 2);
    EXPECT_EQ(s.carried.chars[0].text(), gbk("一"));
    EXPECT_EQ(s.carried.chars[1].row, 4);
}

TEST(StyleFile, ARoundTripKeepsEveryByteOfEachForm) {
    Bytes carried = generatorFile();
    // A caption of 144 characters: slots 145..150 keep their other bytes too.
    carried.i32(304, 144).slot(kCaptionSlots, 144, 5, 1, 2, "z");
    // Slot 147 starts at 1520, where fadeIn lies, so its wipe is given as 20, the setting already
    // there. The size, row and character bytes behind it are not among the settings and must still
    // come back unchanged.
    carried.slot(kCaptionSlots, 147, 20, 1, 2, "q");
    const std::vector<std::uint8_t> full = carried.get();
    EXPECT_EQ(karaoke::encodeStyle(decoded(full)), full);

    // The length tells the form: 1552 bytes have no flag and 1553 have the flag alone. The encoder
    // has to arrive at the same length again from the decoded style.
    const std::vector<std::uint8_t> flagOnly(full.begin(), full.begin() + 1553);
    EXPECT_EQ(karaoke::encodeStyle(decoded(flagOnly)), flagOnly);
    const std::vector<std::uint8_t> plain(full.begin(), full.begin() + 1552);
    const KaraokeStyle p = decoded(plain);
    EXPECT_FALSE(p.hasFlag);
    EXPECT_EQ(p.carriedFlag, 0);
    EXPECT_EQ(karaoke::encodeStyle(p), plain);
}

TEST(StyleFile, TheCarriedLineIsReadOnlyWhenExactly404BytesFollowTheFlag) {
    std::vector<std::uint8_t> bytes = generatorFile().get();
    // 404 bytes are the count and 50 slots of 8. The same vector is resized in turn: 1956 cuts off
    // the last byte, 1958 adds two bytes of 0x55 and 1600 cuts within the slots, while the flag at
    // 1552 stays in place.
    for (const std::size_t length : {std::size_t{1956}, std::size_t{1958}, std::size_t{1600}}) {
        bytes.resize(length, 0x55);
        const KaraokeStyle s = decoded(bytes);
        EXPECT_TRUE(s.hasFlag) << length;
        EXPECT_EQ(s.carriedFlag, 1) << length;
        EXPECT_FALSE(s.hasCarriedLine) << length;
        EXPECT_EQ(s.carried.count, 0) << length;
    }

    // 1551 bytes are one short of the smallest form. The refusal must leave the caller's style as
    // it was, which the 42 shows.
    KaraokeStyle untouched;
    untouched.caption.count = 42;
    bytes.resize(1551);
    EXPECT_EQ(karaoke::decodeStyle(bytes, untouched), StyleFileError::TooShort);
    EXPECT_EQ(untouched.caption.count, 42);
}

TEST(StyleFile, CountsAreClampedBothWays) {
    struct Case {
        std::int32_t stored, caption, carried;
    };
    // The same number goes into both counts, but the limits differ: 149 passes for the caption and
    // becomes 50 for the carried line. Reading accepts up to 150 characters, although writing
    // stops at 144.
    for (const Case c :
         {Case{-5, 0, 0}, Case{1000, 150, 50}, Case{149, 149, 50}, Case{30, 30, 30}}) {
        Bytes b = generatorFile();
        b.i32(304, c.stored).i32(1553, c.stored);
        const KaraokeStyle s = decoded(b.get());
        EXPECT_EQ(s.caption.count, c.caption) << c.stored;
        EXPECT_EQ(s.carried.count, c.carried) << c.stored;
    }
    // A file keeps at most 144 characters: slots 145..150 hold the settings.
    KaraokeStyle s = decoded(generatorFile().get());
    s.caption.count = 149;
    // chars[145] is slot 146, whose wipe field at 1512 is also the place of tStopFrame; the
    // setting, 9, must win over the 77.
    s.caption.chars[145].wipeFrames = 77;
    s.carried.count = 70;
    const std::vector<std::uint8_t> bytes = karaoke::encodeStyle(s);
    std::int32_t count = 0, tStop = 0, carried = 0;
    std::memcpy(&count, &bytes[304], 4);
    std::memcpy(&tStop, &bytes[1512], 4);
    std::memcpy(&carried, &bytes[1553], 4);
    EXPECT_EQ(count, 144);
    EXPECT_EQ(tStop, 9);
    EXPECT_EQ(carried, 50);
}

TEST(StyleFile, TheFontBlocksZeroBytesAndALongFaceNameAreWrittenSafely) {
    KaraokeStyle s = decoded(generatorFile().get());
    // zero1 begins at byte 1 and zero2 at byte 17, so these elements are bytes 2 and 19 of the
    // file; the encoder writes 0 there whatever the struct holds.
    s.fonts.zero1[1] = 9;
    s.fonts.zero2[2] = 9;
    std::memset(s.fonts.faceName, 'x', sizeof s.fonts.faceName);
    const std::vector<std::uint8_t> bytes = karaoke::encodeStyle(s);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[19], 0);
    EXPECT_EQ(bytes[36 + 255], 0);  // the name stays terminated
}

TEST(StyleFile, FilesAreReadBoundedAndReplacedOnlyWhenWhollyWritten) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "style_file_io";
    // An earlier run leaves a directory named song1.KCT.tmp behind, which would make the first
    // save below fail.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "song1.KCT";

    const KaraokeStyle original = decoded(generatorFile().get());
    ASSERT_TRUE(karaoke::writeStyleFile(path, original));
    EXPECT_EQ(std::filesystem::file_size(path), 1957u);
    KaraokeStyle read;
    ASSERT_EQ(karaoke::readStyleFile(path, read), StyleFileError::None);
    EXPECT_EQ(karaoke::encodeStyle(read), generatorFile().get());

    // Far more than a carried line follows: no carried line.
    {
        std::ofstream longer(path, std::ios::binary | std::ios::app);
        longer << std::string(5000, 'x');
    }
    ASSERT_EQ(karaoke::readStyleFile(path, read), StyleFileError::None);
    EXPECT_FALSE(read.hasCarriedLine);
    EXPECT_EQ(karaoke::readStyleFile(folder / "missing.KCT", read), StyleFileError::Unopenable);

    // A save that cannot be made leaves the older file as it was.
    const auto before = std::filesystem::file_size(path);
    // A directory at the temporary name stops the save before the real file is touched. That file
    // is now 1957 + 5000 = 6957 bytes long, so a save that had gone through would show as 1957.
    std::filesystem::create_directory(folder / "song1.KCT.tmp");
    EXPECT_FALSE(karaoke::writeStyleFile(path, original));
    EXPECT_EQ(std::filesystem::file_size(path), before);
}
