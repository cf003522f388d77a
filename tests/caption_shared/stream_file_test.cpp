/*
 * Checks how a caption stream is written to disk and announced in the result handed to the host.
 * create opens the file and resets the produced mark, records and blocks follow, and finish fills
 * in the result and sets the mark. The fixture supplies a plugin folder and scripted dialogs, so
 * that a failure can be checked by its return value and by the warning text shown. Separate tests
 * cover the caption field's length and the limits of one stream.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/handover_files.h"
#include "platform/module/module.h"
#include "platform/text/gbk.h"
#include "platform/ui/scripted_dialogs.h"
#include "plugins/shared/stream_file.h"
#include "tests/support/plugin_folder.h"

using namespace caption_plugin;

namespace {

class StreamFile : public ::testing::Test {
protected:
    std::vector<std::string> warnings() const { return test_support::boxTexts(dialogs_); }

    // Must be declared before folder_, which is initialised from it: members are built in the
    // order of their declaration.
    test_support::PluginFolder folderGuard_{"stream_file"};
    std::filesystem::path folder_ = folderGuard_.path();
    platform::ui::ScriptedDialogs dialogs_;
};

}  // namespace

TEST(ResultCaption, KeepsUpTo255BytesWholeAndCutsLongerOnACharacterBoundary) {
    struct Case {
        std::string text;
        std::size_t kept;
    };
    const std::string han = platform::text::utf8ToGbk("字");
    // The single leading byte shifts the two-byte characters: 1 + 126 * 2 = 253 bytes end on a
    // boundary, while 254 would take half of the next character.
    std::string odd = "a";
    for (int i = 0; i < 150; ++i) odd += han;  // 301 bytes
    const Case cases[] = {
        {std::string(255, 'x'), 255},
        {std::string(256, 'x'), 254},
        {std::string(300, 'x'), 254},
        {odd, 253},  // 254 would split a character
    };
    for (const Case& c : cases) {
        common::PicCaptionResult result{};
        setResultCaption(result, c.text);
        EXPECT_EQ(common::captionText(result), c.text.substr(0, c.kept)) << c.text.size();
    }
}

TEST_F(StreamFile, WritesTheStreamAndAnnouncesIt) {
    std::filesystem::create_directories(folder_ / "temp");
    { std::ofstream(common::handover::streamFile()) << "an older stream, longer than this"; }
    common::PicCaptionResult result{};
    // Set beforehand, so that the 0 checked after create must have been written by create.
    result.produced = 1;
    CaptionStreamFile file;
    ASSERT_TRUE(file.create(result));
    EXPECT_EQ(result.produced, 0);
    common::PicFrameRecord record{};
    record.next = common::kLastRecord;
    ASSERT_TRUE(file.writeRecord(record));
    platform::gdi::Bitmap block(2, 1, platform::gdi::PixelFormat::Gray8);
    ASSERT_TRUE(file.writeBlock(block.view()));
    EXPECT_EQ(file.offset(), 90);
    ASSERT_TRUE(file.finish(result, 100, 1, platform::text::utf8ToGbk("歌词")));
    EXPECT_EQ(result.produced, 1);
    EXPECT_EQ(result.startFrame, 100);
    EXPECT_EQ(result.totalFrames, 1);
    EXPECT_EQ(platform::text::gbkToUtf8(common::captionText(result)), "歌词");
    EXPECT_EQ(common::picturePathOf(result), common::handover::streamFile());
    EXPECT_EQ(std::filesystem::file_size(common::handover::streamFile()), 90u);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(StreamFile, MissingTempFolderCannotBeCreated) {
    // create does not make the folder itself: it fails with a warning and temp is still missing
    // afterwards.
    std::filesystem::remove_all(folder_ / "temp");
    common::PicCaptionResult result{};
    CaptionStreamFile file;
    EXPECT_FALSE(file.create(result));
    EXPECT_EQ(warnings(), std::vector<std::string>{"创建文件失败！"});
    EXPECT_FALSE(std::filesystem::exists(folder_ / "temp"));
}

TEST_F(StreamFile, APathTheResultCannotHoldIsRefusedBeforeAnythingIsTouched) {
    // 256 bytes and more would be cut in the result's field.
    const std::filesystem::path deep = folder_ / std::string(200, 'd') / std::string(60, 'f');
    std::filesystem::create_directories(deep.parent_path());
    { std::ofstream(deep) << "kept"; }
    common::PicCaptionResult result{};
    result.produced = 1;
    CaptionStreamFile file(deep);
    EXPECT_FALSE(file.create(result));
    EXPECT_EQ(result.produced, 0);
    EXPECT_EQ(warnings(), std::vector<std::string>{"创建文件失败！"});
    // The 4 bytes of "kept" survive only if the path is refused before the file is opened for
    // writing.
    EXPECT_EQ(std::filesystem::file_size(deep), 4u);
}

// A file size limit makes the second record's write fail (EFBIG).
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard one
    // again.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first, so that no write can meet the low limit once the signal has its
    // old handler.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(StreamFile, AFailedWriteClosesTheFileAndLeavesTheResultUnproduced) {
    common::PicCaptionResult result{};
    CaptionStreamFile file;
    ASSERT_TRUE(file.create(result));
    common::PicFrameRecord record{};
    {
        // 100 bytes hold one record but not two. The limit applies to the whole process, so the
        // block lifts it before the checks below.
        FileSizeLimit limit(100);
        EXPECT_TRUE(file.writeRecord(record));
        EXPECT_FALSE(file.writeRecord(record));
    }
    EXPECT_EQ(result.produced, 0);
    EXPECT_EQ(warnings(), std::vector<std::string>{"写文件失败！"});
    EXPECT_TRUE(std::filesystem::exists(common::handover::streamFile()));  // the partial file stays
}

TEST_F(StreamFile, LimitsOfOneStream) {
    struct Case {
        std::int64_t records, bytes;
        const char* refusal;
    };
    // Each refused case is the first value past an accepted one: 50000 after 49999 records, and
    // one byte more than the largest signed 32-bit number.
    const Case cases[] = {
        {49999, 0x7FFFFFFF, nullptr},
        {50000, 100, kTooManyFramesText},
        {1, 0x80000000LL, kStreamTooLargeText},
    };
    for (const Case& c : cases) {
        // Warnings pile up in the dialogs, so without this a case would also see the texts of the
        // earlier ones.
        dialogs_.clear();
        EXPECT_EQ(streamFits(c.records, c.bytes), c.refusal == nullptr) << c.records;
        EXPECT_EQ(warnings(),
                  c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
    }
}
