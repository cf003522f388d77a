// The karaoke stream writer on plain pictures: every record against the
// values the timing gives, every block against the pictures it is made
// from, every stream read back by the common reader.

#include <cstring>
#include <vector>

#include "common/handover_files.h"
#include "common/picture_stream.h"
#include "karaoke_test_support.h"
#include "plugins/karaoke/karaoke_writer.h"

using namespace karaoke_test;
using common::PicFrameRecord;
using platform::gdi::Bitmap;
using platform::gdi::PixelFormat;

namespace {

// A caption laid into the table by rows, with the glyph widths and wipe
// frames of its characters, one byte each ("ab" is two characters).
struct Row {
    const char* text;
    // One entry per character. caption() loops over the widths and uses the same index for the
    // wipes, so both lists must be equally long and match the number of characters in `text`.
    std::vector<int> widths;
    std::vector<int> wipes;
};

// Pictures whose pixels say where they come from: unsung (1, y, x), sung
// (2, y, x), the third line (3, y, x), the carried line (4, y, x), the
// mask x + y; the line masks 0 at their first byte, as rendered ones are.
Bitmap tagged(int width, int height, std::uint8_t tag) {
    Bitmap b(width, height, PixelFormat::Bgr24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = b.row(y) + 3 * x;
            // Each coordinate is kept in one byte. The pictures here are at most 180 wide, so no
            // two columns share a value and a shifted block shows up.
            p[0] = tag;
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x);
        }
    return b;
}

// A `value` of 0 selects the x + y ramp, for example 8 at row 3, column 5; other values fill the
// mask evenly except for its first byte.
Bitmap coverage(int width, int height, std::uint8_t value) {
    Bitmap b(width, height, PixelFormat::Gray8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.row(y)[x] = value ? (x == 0 && y == 0 ? 0 : value) : static_cast<std::uint8_t>(x + y);
    return b;
}

class Writer : public KaraokeFixture {
protected:
    // Lays the rows out as the renderer would and draws tagged pictures.
    void caption(const std::vector<Row>& rows, int lineHeight = 12) {
        std::string* titles[] = {&state_.titleOne, &state_.titleTwo, &state_.titleThree};
        // Empties the table so that the helper can be called again within a test; Getsize below
        // appends each row from the first free slot, counted from 1.
        state_.DoNil();
        int n = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            *titles[r] = rows[r].text;
            state_.Getsize(rows[r].text, state_.count() + 1, static_cast<std::uint8_t>(r + 1));
            for (std::size_t i = 0; i < rows[r].widths.size(); ++i) {
                ++n;
                state_.slot(n).wipeFrames = rows[r].wipes[i];
                state_.glyphSizes[n] = {rows[r].widths[i], lineHeight};
            }
        }
        int sum = 0;
        for (int k = 1; k <= n; ++k) sum += state_.glyphSizes[k].width;
        const int d = lineHeight;
        const bool two = state_.doubleLine();
        // A double line picture spans the frame between the margins, whatever the text needs, and
        // holds two lines and the spacing: 200 - 10 - 10 = 180 wide and 4 + 2 * 12 = 28 high. A
        // single line is as wide as its glyphs together.
        const int w =
            two ? state_.frameWidth() - state_.controls.leftMargin - state_.controls.rightMargin
                : sum;
        const int h = two ? state_.controls.rowSpacing + 2 * d : d;
        karaoke::KaraokePictures& p = state_.pictures;
        p.unsung = tagged(w, h, 1);
        p.sung = tagged(w, h, 2);
        p.lineMask = coverage(w, h, 0);
        p.thirdLine = tagged(w, d, 3);
        p.thirdLineMask = coverage(w, d, 200);
        p.carried = tagged(w, d, 4);
        p.carriedMask = coverage(w, d, 150);
    }

    void timing(int begin, int firstGo, int stop, int twoGo = 0, int tStop = 0) {
        state_.controls.beginFrame = begin;
        state_.controls.firstGo = firstGo;
        state_.controls.stopFrame = stop;
        state_.controls.twoGo = twoGo;
        state_.controls.tStopFrame = tStop;
    }

    std::vector<std::uint8_t> streamBytes() const {
        std::ifstream in(common::handover::streamFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    PicFrameRecord recordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) const {
        PicFrameRecord r{};
        EXPECT_LE(offset + sizeof r, bytes.size());
        // EXPECT_LE does not stop the test, so the range is checked again before the copy; a short
        // stream gives a zeroed record that fails the comparison.
        if (offset + sizeof r <= bytes.size()) std::memcpy(&r, bytes.data() + offset, sizeof r);
        return r;
    }
    // Every record, following the chain through the common reader.
    std::vector<PicFrameRecord> chain(const std::vector<std::uint8_t>& bytes) const {
        common::MemoryStreamBytes memory(bytes);
        std::vector<PicFrameRecord> records;
        const platform::Status status = common::PictureStreamReader(memory).readRecords(records);
        EXPECT_TRUE(status) << status.message();
        return records;
    }
    Bitmap block(const std::vector<std::uint8_t>& bytes, std::int32_t offset, int width, int height,
                 PixelFormat format) const {
        common::MemoryStreamBytes memory(bytes);
        Bitmap out;
        const platform::Status status =
            common::PictureStreamReader(memory).readBlock({offset, width, height, format}, out);
        EXPECT_TRUE(status) << status.message();
        return out;
    }
};

// The record a type and its offsets make, with the fields every record of
// the caption shares.
struct Expect {
    char type;
    std::int32_t image, mask;
    std::int32_t sung, wipeY, wipeWidth, wipeHeight;  // the wipe fields as they stand
    std::uint8_t alpha;
    std::int32_t next;
};

void expectRecord(const PicFrameRecord& r, const Expect& e, int x, int y, int w, int h,
                  const std::string& where) {
    PicFrameRecord want{};
    want.x = x;
    want.y = y;
    want.imageBytes = 3 * w * h;
    want.width = w;
    want.height = h;
    want.maskOffset = e.mask;
    want.shadowWidth = e.wipeWidth;
    want.shadowHeight = e.wipeHeight;
    want.alpha = e.alpha;
    want.pointY = e.wipeY;
    want.imageOffset = e.image;
    want.secondOffset = e.sung;
    want.next = e.next;
    want.type = e.type;
    // The whole record is compared at once, so a stray value in a field not set above, such as
    // pointX, fails as well.
    EXPECT_EQ(std::memcmp(&r, &want, sizeof r), 0)
        << where << ": type " << r.type << " image " << r.imageOffset << " mask " << r.maskOffset
        << " sung " << r.secondOffset << " wipe " << r.pointX << "," << r.pointY << " "
        << r.shadowWidth << " x " << r.shadowHeight << " alpha " << int(r.alpha) << " next "
        << r.next;
}

bool sameRows(const Bitmap& a, int aRow, const Bitmap& b, int bRow, int rows) {
    // Compares as many bytes as a row of `a` is wide, so `b` must have the same width and format,
    // and both must have the rows asked for.
    for (int r = 0; r < rows; ++r)
        if (std::memcmp(a.row(aRow + r), b.row(bRow + r),
                        static_cast<std::size_t>(a.width()) * bytesPerPixel(a.format())) != 0)
            return false;
    return true;
}

}  // namespace

TEST(WipeWidth, RoundsHalvesToEvenAndEndsOnTheCharactersEdge) {
    struct Case {
        int before, v, width, frames, expected;
    };
    // The columns are the pixels before the character, the frame within it, its width, its frame
    // count and the expected edge. 30 over 4 frames gives 7.5, rounded to 8, and later 22.5,
    // rounded to 22; 5 over 2 frames gives 2.5 and so 2, while 7 gives 3.5 and so 4. The last
    // frame lands on the full width, so no rounding error is carried into the next character.
    const Case cases[] = {
        {0, 1, 30, 4, 8},  {0, 2, 30, 4, 15}, {0, 3, 30, 4, 22},    {0, 4, 30, 4, 30},
        {0, 1, 30, 3, 10}, {0, 2, 30, 3, 20}, {100, 1, 30, 3, 110}, {0, 1, 5, 2, 2},
        {0, 1, 7, 2, 4},   {0, 1, 9, 2, 4},   {0, 3, 10, 7, 4},     {0, 1, 29, 3, 10},
        {0, 2, 29, 3, 19}, {0, 3, 29, 3, 29},  // 9.67, 19.33
    };
    for (const Case& c : cases)
        EXPECT_EQ(karaoke::wipeWidth(c.before, c.v, c.width, c.frames), c.expected)
            << c.v << " of " << c.frames << " over " << c.width;
}

TEST(Fades, StepsInAndOutOverTheirFrames) {
    struct Case {
        karaoke::Fades fades;
        int total;
        std::vector<int> alphas;  // records 1..total
    };
    // Fades holds the full alpha, then the switch and length of the fade in and of the fade out.
    // The step is a whole number and is multiplied afterwards: 99 over 4 frames steps by 24,
    // giving 24, 48, 72, 96, and only then 99. The fade out counts back from the last record,
    // which gets 0: 60 over 4 steps by 15, giving 45, 30, 15, 0.
    const Case cases[] = {
        {{100, true, 5, false, 5}, 7, {20, 40, 60, 80, 100, 100, 100}},
        {{100, false, 5, true, 5}, 7, {100, 100, 80, 60, 40, 20, 0}},
        {{99, true, 4, false, 0}, 6, {24, 48, 72, 96, 99, 99}},
        {{100, true, 0, true, 0}, 3, {100, 100, 0}},   // no length: only the last record
        {{60, true, 4, true, 4}, 4, {45, 30, 15, 0}},  // the fade out wins
    };
    for (const Case& c : cases) {
        std::vector<int> alphas;
        for (int g = 1; g <= c.total; ++g)
            alphas.push_back(karaoke::recordAlpha(c.fades, g, c.total));
        EXPECT_EQ(alphas, c.alphas);
    }
}

// BeginFrame 100, FirstGO 110, two characters with 3 and 0 frames,
// StopFrame 5: 10 records on the unsung picture, 3 wipes, 5 on the sung.
TEST_F(Writer, TheEighteenRecordsOfASingleLine) {
    caption({{"ab", {30, 20}, {3, 0}}});
    timing(100, 110, 5);
    ASSERT_TRUE(karaoke::SavePIC(state_));

    const std::vector<std::uint8_t> bytes = streamBytes();
    const int w = 50, h = 12;
    // A record takes 88 bytes. The 18 records come first, then the unsung picture, the line mask
    // and the sung picture, without gaps: 1584 + 1800 + 600 + 1800 = 5784 bytes.
    const std::int32_t b = 88 * 18, s = 3 * w * h, m = w * h;
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(b + 2 * s + m));
    const int x = (720 - 50) / 2, y = 230;
    std::vector<Expect> want;
    for (int i = 1; i <= 10; ++i) want.push_back({'A', b, b + s, 0, 0, 0, 0, 100, 88 * i});
    // 30 pixels over 3 frames, 10 more with each record. The second character has no frames, so
    // the wipe stops at 30 though the picture is 50 wide.
    for (int v = 1; v <= 3; ++v)
        want.push_back({'G', b, b + s, b + s + m, 0, 10 * v, h, 100, 88 * (10 + v)});
    // During the stay the sung picture itself is the image, and the wipe fields keep the values of
    // the last wipe.
    for (int i = 14; i <= 18; ++i)
        want.push_back({'A', b + s + m, b + s, b + s + m, 0, 30, h, 100, i < 18 ? 88 * i : -1});
    for (std::size_t i = 0; i < want.size(); ++i)
        expectRecord(recordAt(bytes, 88 * i), want[i], x, y, w, h,
                     "record " + std::to_string(i + 1));
    EXPECT_EQ(chain(bytes).size(), 18u);
    EXPECT_TRUE(
        sameRows(block(bytes, b, w, h, PixelFormat::Bgr24), 0, state_.pictures.unsung, 0, h));
    EXPECT_TRUE(
        sameRows(block(bytes, b + s, w, h, PixelFormat::Gray8), 0, state_.pictures.lineMask, 0, h));
    EXPECT_TRUE(
        sameRows(block(bytes, b + s + m, w, h, PixelFormat::Bgr24), 0, state_.pictures.sung, 0, h));

    const common::PicCaptionResult& result = state_.result;
    EXPECT_EQ(result.produced, 1);
    EXPECT_EQ(result.startFrame, 100);
    EXPECT_EQ(result.totalFrames, 18);
    EXPECT_EQ(common::captionText(result), "ab");
    EXPECT_EQ(common::picturePathOf(result), common::handover::streamFile());
    // 10 of lead-in, 3 of wipes and 5 of stay. The total is written back to both the controls and
    // the block; a single line leaves the second row's start at 0.
    EXPECT_EQ(state_.controls.timeFrame, 18);
    EXPECT_EQ(state_.block.timeFrame, 18);
    EXPECT_EQ(state_.block.tBeginFrame, 0);
}

TEST_F(Writer, FadesFollowTheRecordsGlobalNumber) {
    caption({{"ab", {30, 20}, {3, 2}}});
    timing(0, 2, 3);  // 10 records
    state_.controls.alpha = 99;
    state_.controls.importBox = true;
    state_.controls.importValue = 4;
    state_.controls.exportBox = true;
    state_.controls.exportValue = 3;
    ASSERT_TRUE(karaoke::SavePIC(state_));
    std::vector<int> alphas;
    for (const PicFrameRecord& r : chain(streamBytes())) alphas.push_back(r.alpha);
    // One alpha step is 99 / 4 = 24 going in and 99 / 3 = 33 going out. The wipes begin at record
    // 3, in the middle of the fade in, and do not restart it.
    EXPECT_EQ(alphas, (std::vector<int>{24, 48, 72, 96, 99, 99, 99, 66, 33, 0}));
}

TEST_F(Writer, NegativeLengthsCountAsNone) {
    caption({{"abc", {10, 10, 10}, {2, -5, 1}}});
    timing(10, 4, -3);  // a wipe start before the caption is raised to it
    ASSERT_TRUE(karaoke::SavePIC(state_));
    const auto records = chain(streamBytes());
    // 2 + 0 + 1 wipe frames and no stay leave three records. The first character reaches 5 and 10;
    // the third starts after 20 pixels, as the skipped character still counts with its width, and
    // ends at 30.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(state_.controls.firstGo, 10);
    EXPECT_EQ(records[0].shadowWidth, 5);
    EXPECT_EQ(records[1].shadowWidth, 10);
    EXPECT_EQ(records[2].shadowWidth, 30);  // the second character is passed over
}

TEST_F(Writer, RefusesPicturesOfAnotherRenderingAndCaptionsWithoutFrames) {
    struct Case {
        const char* what;
        std::function<void(KaraokeState&)> spoil;
        const char* message;
    };
    // Each change is made to a caption that would otherwise be written. In the last case
    // 2000000000 records of 88 bytes would need offsets far beyond the 32-bit ones in a record,
    // which must be found out before the file is created.
    const Case cases[] = {
        {"sung picture of another size",
         [](KaraokeState& s) { s.pictures.sung = tagged(49, 12, 2); }, "写文件失败！"},
        {"mask of another size", [](KaraokeState& s) { s.pictures.lineMask = coverage(50, 11, 0); },
         "写文件失败！"},
        {"no frames at all",
         [](KaraokeState& s) {
             s.slot(1).wipeFrames = 0;
             s.controls.stopFrame = 0;
         },
         karaoke::kNoFramesText},
        {"more records than a stream can address",
         [](KaraokeState& s) { s.controls.stopFrame = 2000000000; }, "写文件失败！"},
    };
    for (const Case& c : cases) {
        // A stream left by an earlier test or case would make the check for its absence fail.
        std::filesystem::remove(common::handover::streamFile());
        caption({{"ab", {30, 20}, {3, 0}}});
        timing(100, 100, 5);
        c.spoil(state_);
        dialogs_.clear();
        // Set to 1 so that the 0 expected below must come from SavePIC itself.
        state_.result.produced = 1;
        EXPECT_FALSE(karaoke::SavePIC(state_)) << c.what;
        EXPECT_EQ(state_.result.produced, 0) << c.what;
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message}) << c.what;
        EXPECT_FALSE(std::filesystem::exists(common::handover::streamFile())) << c.what;
    }
}

TEST_F(Writer, AMissingTempFolderIsToldAndNothingProduced) {
    caption({{"ab", {30, 20}, {3, 0}}});
    timing(0, 0, 2);
    // Removed only after the setup, so that the caption is valid and creating the file is the step
    // that fails.
    std::filesystem::remove_all(folder_ / "temp");
    EXPECT_FALSE(karaoke::SavePIC(state_));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"创建文件失败！"});
    EXPECT_EQ(state_.result.produced, 0);
}

// Rows 一二 | 三 | 四五 with a carried line, on a 200-pixel frame with margins
// of 10: the whole chain of both segments, and the pictures behind it.
TEST_F(Writer, ADoubleLineChainWithACarriedLine) {
    makeFrame(200, 100);
    // Set before caption(), which derives the picture size from the mode, the margins and the
    // spacing.
    state_.controls.rowGroup = 1;
    state_.controls.leftMargin = state_.controls.rightMargin = 10;
    state_.controls.y = 60;
    const int d = 16, row = state_.controls.rowSpacing;  // 4
    caption({{"\xD2\xBB\xB6\xFE", {20, 20}, {2, 2}},     // 一二
             {"\xC8\xFD", {20}, {3}},                    // 三
             {"\xCB\xC4\xCE\xE5", {20, 20}, {0, 0}}},    // 四五
            d);
    // Has to follow caption(), which gives every glyph the height d.
    state_.glyphSizes[1].height = 12;  // line 1's wipe is as high as its first character
    state_.carriedFlag = true;
    state_.carriedText = "x";
    timing(50, 52, 3, 61, 2);
    ASSERT_TRUE(karaoke::SavePIC(state_));

    const int w = 180, h = row + 2 * d, h1 = 12;
    const std::int32_t s = 3 * w * h, m = w * h;
    // Segment 1 has 2 frames from 50 to 52, 4 of wipes and 3 of stay, so segment 2 begins at 59.
    // Its wipe starts at 61, which gives 2 frames of lead-in, then 3 of wipes and 2 of stay. The
    // third row has no wipe frames and adds no records; it is only shown.
    const std::int32_t n1 = 2 + 4 + 3, n2 = 2 + 3 + 2;
    // The stream alternates records and pictures: 9 records, five colour pictures and two masks,
    // then 7 records, two colour pictures and one mask. Segment 2 begins on pictures of segment 1,
    // which are not stored again.
    const std::int32_t b1 = 88 * n1, e1 = b1 + 5 * s + 2 * m, b2 = e1 + 88 * n2;
    const std::int32_t U = b1, L = b1 + s, Su = b1 + s + m, H = b1 + 2 * s + m, CU = b1 + 3 * s + m,
                       CL = b1 + 4 * s + m, CS = b1 + 4 * s + 2 * m;
    const std::vector<std::uint8_t> bytes = streamBytes();
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(b2 + 2 * s + m));
    EXPECT_EQ(state_.result.totalFrames, n1 + n2);
    EXPECT_EQ(state_.result.startFrame, 50);
    EXPECT_EQ(state_.controls.tBeginFrame, 59);
    EXPECT_EQ(state_.controls.tTimeFrame, n2);

    std::vector<Expect> seg1 = {
        {'A', CU, CL, 0, 0, 0, 0, 100, 88},
        {'A', CU, CL, 0, 0, 0, 0, 100, 176},
        // The carried line stays for the first half of line 1's characters.
        {'G', CU, CL, CS, 0, 10, h1, 100, 264},
        {'G', CU, CL, CS, 0, 20, h1, 100, 352},
        {'G', U, L, Su, 0, 30, h1, 100, 440},
        {'G', U, L, Su, 0, 40, h1, 100, 528},
        {'G', U, L, Su, 0, 40, h1, 100, 616},
        {'G', U, L, Su, 0, 40, h1, 100, 704},
        {'G', U, L, Su, 0, 40, h1, 100, e1},
    };
    for (std::size_t i = 0; i < seg1.size(); ++i)
        expectRecord(recordAt(bytes, 88 * i), seg1[i], 10, 60, w, h,
                     "segment 1 record " + std::to_string(i + 1));
    // Line 2 is right-aligned, d + spacing rows down, as high as its line.
    std::vector<Expect> seg2 = {
        {'A', H, L, Su, 0, 40, h1, 100, e1 + 88},
        {'A', H, L, Su, 0, 40, h1, 100, e1 + 176},
        {'G', b2, b2 + s, b2 + s + m, d + row, 167, d, 100, e1 + 264},
        {'G', b2, b2 + s, b2 + s + m, d + row, 173, d, 100, e1 + 352},
        {'G', b2, b2 + s, b2 + s + m, d + row, 180, d, 100, e1 + 440},
        {'A', b2 + s + m, b2 + s, b2 + s + m, d + row, 180, d, 100, e1 + 528},
        {'A', b2 + s + m, b2 + s, b2 + s + m, d + row, 180, d, 100, -1},
    };
    for (std::size_t i = 0; i < seg2.size(); ++i)
        expectRecord(recordAt(bytes, e1 + 88 * i), seg2[i], 10, 60, w, h,
                     "segment 2 record " + std::to_string(i + 1));
    EXPECT_EQ(chain(bytes).size(), static_cast<std::size_t>(n1 + n2));

    const karaoke::KaraokePictures& p = state_.pictures;
    const auto rgb = [&](std::int32_t at) { return block(bytes, at, w, h, PixelFormat::Bgr24); };
    const auto grey = [&](std::int32_t at) { return block(bytes, at, w, h, PixelFormat::Gray8); };
    EXPECT_TRUE(sameRows(rgb(U), 0, p.unsung, 0, h));
    EXPECT_TRUE(sameRows(grey(L), 0, p.lineMask, 0, h));
    EXPECT_TRUE(sameRows(rgb(Su), 0, p.sung, 0, h));
    // H: line 1 sung over line 2 unsung.
    const Bitmap hBlock = rgb(H);
    // The split is at h1 = 12, the height of the first character, and not at the line height of
    // 16.
    EXPECT_TRUE(sameRows(hBlock, 0, p.sung, 0, h1));
    EXPECT_TRUE(sameRows(hBlock, h1, p.unsung, h1, h - h1));
    // CU, CS: the carried line under line 1; CL: both masks.
    const Bitmap cu = rgb(CU), cs = rgb(CS), cl = grey(CL);
    EXPECT_TRUE(sameRows(cu, 0, p.unsung, 0, d + row));
    EXPECT_TRUE(sameRows(cu, d + row, p.carried, 0, d));
    EXPECT_TRUE(sameRows(cs, 0, p.sung, 0, d + row));
    EXPECT_TRUE(sameRows(cs, d + row, p.carried, 0, d));
    EXPECT_EQ(cl.row(3)[5], p.lineMask.row(3)[5]);
    EXPECT_EQ(cl.row(d + row)[0], p.lineMask.row(d + row)[0]);  // the carried key byte is skipped
    EXPECT_EQ(cl.row(d + row + 1)[5], 150);
    // Segment 2: line 3 has replaced line 1.
    const Bitmap u2 = rgb(b2), l2 = grey(b2 + s), s2 = rgb(b2 + s + m);
    EXPECT_TRUE(sameRows(u2, 0, p.thirdLine, 0, d));
    EXPECT_TRUE(sameRows(u2, d, hBlock, d, h - d));
    EXPECT_TRUE(sameRows(s2, 0, p.thirdLine, 0, d));
    EXPECT_TRUE(sameRows(s2, d, p.sung, d, h - d));
    EXPECT_EQ(l2.row(0)[0], p.lineMask.row(0)[0]);
    EXPECT_EQ(l2.row(1)[1], 200);
    EXPECT_EQ(l2.row(d + 2)[3], p.lineMask.row(d + 2)[3]);
}

TEST_F(Writer, ADoubleLineWithoutACarriedLineUsesThePlainPictures) {
    makeFrame(200, 100);
    state_.controls.rowGroup = 1;
    state_.controls.leftMargin = state_.controls.rightMargin = 10;
    caption({{"ab", {20, 20}, {2, 2}}, {"c", {20}, {1}}});
    timing(0, 1, 1, 0, 1);
    ASSERT_TRUE(karaoke::SavePIC(state_));
    const std::vector<std::uint8_t> bytes = streamBytes();
    const int w = 180, h = 4 + 24;
    const std::int32_t s = 3 * w * h, m = w * h, b1 = 88 * 6;
    const auto records = chain(bytes);
    // 1 + 4 + 1 records, then 0 + 1 + 1: the second wipe start of 0 lies before segment 2 begins
    // at 6, so it gives no lead-in.
    ASSERT_EQ(records.size(), 6u + 2u);
    EXPECT_EQ(records[0].imageOffset, b1 + 3 * s + m);  // CU, a copy of U
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(records[i].imageOffset, b1) << i;
    EXPECT_TRUE(sameRows(block(bytes, b1 + 3 * s + m, w, h, PixelFormat::Bgr24), 0,
                         state_.pictures.unsung, 0, h));
    EXPECT_TRUE(sameRows(block(bytes, b1 + 4 * s + m, w, h, PixelFormat::Gray8), 0,
                         state_.pictures.lineMask, 0, h));
}

TEST_F(Writer, ADoubleLineWithoutASecondRowIsOneSegment) {
    makeFrame(200, 100);
    state_.controls.rowGroup = 1;
    state_.controls.leftMargin = state_.controls.rightMargin = 10;
    caption({{"ab", {20, 20}, {2, 2}}});
    // The second row's values, 90 and 9, are set on purpose: without characters in row 2 they must
    // not add any records.
    timing(5, 5, 1, 90, 9);
    ASSERT_TRUE(karaoke::SavePIC(state_));
    const std::vector<std::uint8_t> bytes = streamBytes();
    const int w = 180, h = 4 + 24;
    const auto records = chain(bytes);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records.back().next, -1);
    EXPECT_EQ(state_.result.totalFrames, 5);
    // The five colour pictures and two masks of segment 1 are written in full even though no
    // second segment follows.
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(88 * 5 + 5 * 3 * w * h + 2 * w * h));
}

TEST_F(Writer, WipesNeverReachPastThePicture) {
    makeFrame(200, 100);
    state_.controls.rowGroup = 1;
    state_.controls.leftMargin = state_.controls.rightMargin = 10;
    // Both lines are wider than the 180 pixels between the margins.
    caption({{"abc", {100, 100, 100}, {1, 1, 1}}, {"de", {150, 150}, {1, 1}}});
    timing(0, 0, 0, 0, 0);
    ASSERT_TRUE(karaoke::SavePIC(state_));
    std::vector<int> widths;
    for (const PicFrameRecord& r : chain(streamBytes())) widths.push_back(r.shadowWidth);
    EXPECT_EQ(widths, (std::vector<int>{100, 180, 180, 30, 180}));
}
