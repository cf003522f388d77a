// The AviSynth script beside a video: its lines for each style, its name,
// its bytes, and the paths it refuses.
#include <gtest/gtest.h>

#include "editor/import/avs_script.h"
#include "platform/text/gbk.h"
#include "timing/timing_files_fixture.h"

using namespace avs;

namespace {

using Lines = std::vector<std::string>;

// The expected lists are compared whole, so order counts too: the source line comes first, then
// for ForOtherSoftware the LoadPlugin line, then ConvertToRGB24, and the Velluminar call last.
// ForThisEditor gives the source line alone.
TEST(AvsLines, EachStyleGivesItsLines) {
    const std::string video = "/films/a b/clip.avi";
    const std::filesystem::path editor = "/opt/velluminar/bin";
    const std::string source = "DirectShowSource(\"/films/a b/clip.avi\")";
    const std::string avi = "AviSource(\"/films/a b/clip.avi\")";
    // The plug-in path is derived from the editor folder passed to AddString, with
    // filters/Avelorn.so added to it.
    const std::string plugin = "LoadPlugin(\"/opt/velluminar/bin/filters/Avelorn.so\")";
    const struct {
        int videoStyle, avsStyle;
        Lines lines;
    } cases[] = {
        {PlainVideo, ForTmpgenc, {source, "ConvertToRGB24"}},  // the defaults
        {DirectShow, ForTmpgenc, {source, "ConvertToRGB24"}},
        {FrameServerAvi, ForTmpgenc, {avi, "ConvertToRGB24"}},
        {StandardAvi, ForOtherSoftware, {avi, plugin, "ConvertToRGB24", "Velluminar"}},
        {PlainVideo, ForOtherSoftware, {source, plugin, "ConvertToRGB24", "Velluminar"}},
        {PlainVideo, ForThisEditor, {source}},
        {FrameServerAvi, ForThisEditor, {avi}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddString(video, c.videoStyle, c.avsStyle, editor), c.lines)
            << c.videoStyle << " " << c.avsStyle;
}

// Just the last extension goes: clip.part1.mpg keeps .part1. A name that begins with its only dot,
// such as .hidden, counts as having no extension and gets .AVS added.
TEST(AvsLines, TheScriptTakesTheVideosNameWithItsExtensionReplaced) {
    const struct {
        const char* video;
        const char* script;
    } cases[] = {
        {"/v/clip.avi", "/v/clip.AVS"},   {"/v/clip.part1.mpg", "/v/clip.part1.AVS"},
        {"/v.d/clip", "/v.d/clip.AVS"},  // the dot of a folder is no extension
        {"/v/.hidden", "/v/.hidden.AVS"}, {"clip.rmvb", "clip.AVS"},
    };
    for (const auto& c : cases) EXPECT_EQ(scriptPathFor(c.video), c.script) << c.video;
}

using AvsWriting = TimingFolder;

// The old script must exist before writeScript runs, otherwise this would test creation and not
// replacement.
TEST_F(AvsWriting, WritesGbkWithCrLfAndReplacesAnOldScript) {
    const std::string video = (folder() / "告别.avi").string();
    writeBytes(folder() / "告别.AVS", "old", 3);
    const Lines lines = AddString(video, PlainVideo, ForOtherSoftware, folder());
    ASSERT_TRUE(writeScript(video, lines));
    std::string expected;
    // The expected bytes come from the same lines that are written, so this comparison covers
    // encoding and line ends, while the lines' content is checked in AvsLines. The last line ends
    // in CR LF too.
    for (const auto& line : lines) expected += platform::text::utf8ToGbk(line) + "\r\n";
    const auto bytes = bytesOf(folder() / "告别.AVS");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
    // The expected text is itself built with utf8ToGbk; these literal bytes pin that conversion
    // independently.
    EXPECT_NE(expected.find("\xB8\xE6\xB1\xF0.avi"), std::string::npos);  // 告别 in GBK
}

// A quote in the name would close the script's string early, and a line break would start a new
// script line. A video already named .AVS, in either case, would be overwritten by its own script.
TEST_F(AvsWriting, RefusesPathsThatWouldChangeTheScriptOrReplaceTheVideo) {
    const struct {
        std::string video;
        const char* message;
    } cases[] = {
        {(folder() / "a\").avi").string(), kUnsafePath},
        {(folder() / "a\nLoadPlugin.avi").string(), kUnsafePath},
        {(folder() / "clip.AVS").string(), kVideoIsScript},
        {(folder() / "clip.avs").string(), kVideoIsScript},
        {(folder() / "\xF0\x9F\x8E\xA4.avi").string(), kNotGbk},  // an emoji
    };
    for (const auto& c : cases) {
        // The video gets known content before the attempt, so that the read after it can show a
        // refusal left the file untouched.
        writeBytes(c.video, "video", 5);
        const platform::Status written =
            writeScript(c.video, AddString(c.video, PlainVideo, ForTmpgenc, folder()));
        EXPECT_EQ(written.message(), c.message) << c.video;
        const auto bytes = bytesOf(c.video);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "video") << c.video;
        std::filesystem::remove(c.video);
    }
    // Each round removed its own video, so a name still here would be a script written in spite of
    // a refusal.
    EXPECT_TRUE(fileNames().empty());

    // A folder that cannot be written.
    EXPECT_EQ(writeScript((folder() / "no" / "clip.avi").string(), {"x"}).message(), kWriteFailed);
}

}  // namespace
