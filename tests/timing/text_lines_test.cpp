// Text files as a list box loads them: every kind of line end, a last line
// without one, and files too large or not regular.
#include <gtest/gtest.h>

#include "editor/document/frame_file_io.h"
#include "timing/timing_files_fixture.h"

using namespace timing;

namespace {

TEST(TextLines, EveryLineEndEndsALine) {
    using Lines = std::vector<std::string>;
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\n", {""}},
        {"x\n\n", {"x", ""}},
        {std::string("a\0b", 3), {std::string("a\0b", 3)}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitTextLines(c.text), c.lines) << c.text;
}

using TextFiles = TimingFolder;

TEST_F(TextFiles, LargeOrIrregularFilesAreNotRead) {
    const auto path = folder() / "lyric.txt";
    writeBytes(path, "one\r\ntwo", 8);
    EXPECT_EQ(readTextLines(path), (std::vector<std::string>{"one", "two"}));
    std::filesystem::resize_file(path, kMaxTextFileBytes + 1);
    EXPECT_EQ(readTextLines(path), std::nullopt);
    EXPECT_EQ(readTextLines(folder()), std::nullopt);
    EXPECT_EQ(readTextLines(folder() / "missing.txt"), std::nullopt);
}

}  // namespace
