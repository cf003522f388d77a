// The dialogue capture model: reading a script, recording begin and end,
// editing by hand, and the .MFR round trip.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/document/movie_timing.h"
#include "timing/timing_files_fixture.h"

using namespace timing;

namespace {

using DialogueCapture = TimingFolder;

// Goes by textLength and not by a terminator, since a text of 1,024 bytes fills the field and
// leaves no room for one.
std::string textOf(const MovieFrameRecord& record) {
    return std::string(record.text, static_cast<std::size_t>(record.textLength));
}

// Times three lines in order, corrects one by hand, then saves and reads the table back.
TEST_F(DialogueCapture, RecordsEachLineAndSavesTheWholeTable) {
    MovieTiming timing;
    timing.readScript({"first", "", "\xC4\xE3\xBA\xC3"});
    const MovieFrameTable& t = timing.table();
    EXPECT_EQ(std::memcmp(t.signature, "MovieFrame", 10), 0);
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(t.record(2).textLength, 0);  // an empty line is an empty item
    // Line numbers are filled in for the whole table, not only for the three records in use.
    EXPECT_EQ(t.record(2048).lineNumber, 2048);
    EXPECT_EQ(timing.shownLine(), "first");

    timing.CopyBeginClick(10);
    // Writes the end of the selected line and then moves the selection on, so the begin and end
    // presses can simply alternate down the script.
    timing.CopyEndClick(40);
    EXPECT_EQ(timing.selectedLine(), 1);
    EXPECT_EQ(timing.begin(), 0);  // the next line's begin is not touched
    timing.CopyBeginClick(50);
    timing.CopyEndClick(60);
    timing.CopyBeginClick(70);
    timing.CopyEndClick(90);
    EXPECT_EQ(timing.selectedLine(), 2);  // the last line: the selection stays
    // Back on the first line, 45 replaces the recorded end of 40. Going to another line and
    // returning shows that the edit reached the table and not only the shown value.
    timing.TxtListClick(0);
    timing.EndFrameChange(45);
    timing.TxtListClick(1);
    timing.TxtListClick(0);
    EXPECT_EQ(timing.end(), 45);

    const std::int32_t frames[][2] = {{10, 45}, {50, 60}, {70, 90}};
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(t.record(n).beginFrame, frames[n - 1][0]) << n;
        EXPECT_EQ(t.record(n).endFrame, frames[n - 1][1]) << n;
    }

    const auto path = folder() / "film.mfr";
    ASSERT_TRUE(timing.saveFrameFile(path));
    EXPECT_EQ(std::filesystem::file_size(path), 2'129'936u);
    // A second model, so what it shows can only have come from the file. It opens on the first
    // line, hence 10 and 45.
    MovieTiming read;
    ASSERT_EQ(read.readFrameFile(path), FrameFileError::None);
    EXPECT_EQ(read.lines(), timing.lines());
    EXPECT_EQ(read.begin(), 10);
    EXPECT_EQ(read.end(), 45);
    const auto again = folder() / "again.mfr";
    ASSERT_TRUE(read.saveFrameFile(again));
    EXPECT_EQ(bytesOf(again), bytesOf(path));
}

// Reading a script writes the records it needs and leaves the later ones as they were. Only the
// count tells which are valid: after 20 lines and then 10, record 11 still holds the old text.
TEST(DialogueScript, AShorterScriptAfterALongerOneCountsOnlyItsLines) {
    MovieTiming timing;
    std::vector<std::string> twenty(20, "long");
    timing.readScript(twenty);
    std::vector<std::string> ten(10, "short");
    timing.readScript(ten);
    EXPECT_EQ(timing.table().count, 10);
    EXPECT_EQ(timing.lines().size(), 10u);
    EXPECT_EQ(textOf(timing.table().record(11)), "long");  // written, never shown
}

TEST(DialogueScript, LongScriptsAndLinesAreCutToTheTable) {
    MovieTiming timing;
    // 1,023 bytes and a double-byte character that would pass 1,024.
    std::vector<std::string> lines(2'049, "x");
    // 1,023 + 2 is 1,025, one byte too many. Cutting at 1,024 would leave half a character, so the
    // whole character goes and 1,023 bytes stay.
    lines[0] = std::string(1'023, 'a') + "\xC4\xE3";
    // Exactly the size of the field, so nothing is cut.
    lines[1] = std::string(1'024, 'b');
    EXPECT_STREQ(timing.readScript(lines).warning,
                 "字幕文本超过2048行或某行超过1024字节，超出的部分没有读入！");
    EXPECT_EQ(timing.table().count, 2'048);
    EXPECT_EQ(textOf(timing.table().record(1)), std::string(1'023, 'a'));
    EXPECT_EQ(timing.table().record(2).textLength, 1'024);
    EXPECT_EQ(timing.lines()[0], std::string(1'023, 'a'));
    // The warning belongs to one read and does not stick to the model.
    EXPECT_EQ(timing.readScript({"fine"}).warning, nullptr);
}

TEST(DialogueScript, NothingIsWrittenWithoutTextOrSelection) {
    MovieTiming timing;
    EXPECT_STREQ(timing.CopyBeginClick(3).warning, "请先读入字幕文本");
    EXPECT_STREQ(timing.CopyEndClick(3).warning, "请先读入字幕文本");
    timing.BeginFrameChange(3);
    timing.EndFrameChange(3);
    // An empty script counts as read, so the warning stops, but there is no line to select and the
    // presses must still write nothing.
    timing.readScript({});
    EXPECT_EQ(timing.CopyBeginClick(3).warning, nullptr);
    timing.CopyEndClick(3);
    timing.BeginFrameChange(3);
    // Goes through all the records, since the count is 0 and a stray write could be in any of
    // them.
    for (std::int32_t n = 1; n <= kMovieRecords; ++n) {
        EXPECT_EQ(timing.table().record(n).beginFrame, 0);
        EXPECT_EQ(timing.table().record(n).endFrame, 0);
    }
}

}  // namespace
