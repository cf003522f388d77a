// The title document through the main window's own commands, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

#include "document/document_fixture.h"
#include "editor/document/document_names.h"
#include "editor/main_window.h"
#include "support/editor_fixture.h"

namespace {

namespace fs = std::filesystem;
using document::testing::pluginInfo;
using document::testing::streamBytes;
using document::testing::writeBytes;

// Supplies made-up caption results and a readable copy of the title grid. Files go below the
// sandbox folder.
class MainDocument : public EditorSandbox {
protected:
    // Builds what a caption plug-in would hand back: a picture stream on disk plus the start,
    // length and text that describe it. The path is the same on each call, so a second call
    // overwrites the first picture; store one result before building the next.
    common::PicCaptionResult result(std::int32_t start, std::int32_t total, int seed,
                                    const std::string& caption) {
        const fs::path path = folder() / "temp" / "user@example.com";
        // A length of 0 still asks for a stream of one frame, while totalFrames below keeps the
        // value given.
        const auto bytes = streamBytes(std::max(total, 1), seed);
        writeBytes(path, std::string(bytes.begin(), bytes.end()));
        common::PicCaptionResult r{};
        r.produced = 1;
        r.startFrame = start;
        r.totalFrames = total;
        common::setCaptionText(r, platform::text::utf8ToGbk(caption));
        EXPECT_TRUE(common::setPicturePath(r, path));
        return r;
    }
    // Returns number, start frame and frame count for each row. It needs an item in each of the
    // three cells, since item() gives null for an empty one, and text that is not a number reads
    // as 0.
    std::vector<std::vector<int>> grid(const TMain& main) {
        std::vector<std::vector<int>> rows;
        for (int r = 0; r < main.TiT_Edit->rowCount(); ++r) {
            rows.push_back({});
            for (int c = 0; c < 3; ++c)
                rows.back().push_back(main.TiT_Edit->item(r, c)->text().toInt());
        }
        return rows;
    }
    // The path has no extension. Callers append one to the returned temporary, so the next call
    // starts from the bare name again.
    fs::path base() const { return folder() / "film"; }
};

TEST_F(MainDocument, TitlesAreInsertedListedMovedAndDeletedThroughTheCommands) {
    TMain main;
    EXPECT_EQ(main.TiT_Edit->horizontalHeaderItem(0)->text(), QStringLiteral("字幕编号"));
    EXPECT_EQ(main.TiT_Edit->horizontalHeaderItem(1)->text(), QStringLiteral("开始帧"));
    EXPECT_EQ(main.TiT_Edit->horizontalHeaderItem(2)->text(), QStringLiteral("总帧数"));
    EXPECT_EQ(main.DeleteTiTle->toolTip(), QStringLiteral("删除当前字幕"));
    EXPECT_EQ(main.EditWrod->toolTip(), QStringLiteral("更改当前字幕开始帧"));

    // The answer must be waiting before the command is triggered, because the command asks for the
    // file name while it runs.
    dialogs.answerFile((base() += ".FYX").string());
    main.NewTiTleFile->trigger();
    EXPECT_EQ(main.CaptFile->text(), QStringLiteral("字幕文件：film.FYX"));

    ASSERT_TRUE(main.storeCaption(pluginInfo(), result(100, 10, 1, "第一")));
    ASSERT_TRUE(main.storeCaption(pluginInfo(), result(20, 5, 2, "第二")));
    // The title starting at 20 was stored second but is listed first: rows follow the start frame,
    // and the number is the place in that order, not the order of storing.
    EXPECT_EQ(grid(main), (std::vector<std::vector<int>>{{1, 20, 5}, {2, 100, 10}}));
    EXPECT_TRUE(main.CaptionEdit->toPlainText().startsWith(
        QStringLiteral("Sub(1)\n   Name = 卡拉OK字幕\n   TiTle = 第二\n   StartFrame = 20\n")));

    // Grid click puts the start into the box; the box moves the title.
    main.TiT_Edit->setCurrentCell(1, 0);
    // Setting the current cell by code is not a click, so the click handler is called directly.
    main.TiT_EditClick();
    EXPECT_EQ(main.FrameValue->value(), 100);
    main.FrameValue->setValue(200);
    dialogs.answerQuestion(true);
    main.EditWrod->click();
    // Moving 100 to 200 keeps the title behind the one at 20, so only its start changes.
    EXPECT_EQ(grid(main), (std::vector<std::vector<int>>{{1, 20, 5}, {2, 200, 10}}));
    EXPECT_TRUE(main.CaptionEdit->toPlainText().contains(QStringLiteral("StartFrame = 200")));

    main.TiT_Edit->setCurrentCell(0, 0);
    dialogs.answerQuestion(true);
    main.DeleteTiTle->click();
    EXPECT_EQ(dialogs.boxes().back().text, "您将要删除该条字幕，确定吗？");
    // Row 0 held the title at 20. Once it is gone, the remaining title moves up and is renumbered
    // from 2 to 1, in the grid and in the text view alike.
    EXPECT_EQ(grid(main), (std::vector<std::vector<int>>{{1, 200, 10}}));
    EXPECT_TRUE(main.CaptionEdit->toPlainText().startsWith(QStringLiteral("Sub(1)")));
    EXPECT_FALSE(main.CaptionEdit->toPlainText().contains(QStringLiteral("第二")));

    dialogs.clear();
    main.CloseTiTleFile->trigger();
    EXPECT_EQ(dialogs.boxes().back().text, "字幕文件已存盘！");
    EXPECT_EQ(main.TiT_Edit->rowCount(), 0);
    EXPECT_TRUE(main.CaptionEdit->toPlainText().isEmpty());
    EXPECT_EQ(main.FrameValue->value(), 0);
    EXPECT_EQ(main.CaptFile->text(), QStringLiteral("字幕文件："));

    // Opening the same file again shows that the moved start and the deletion reached the disk and
    // were not just changes to the views.
    dialogs.answerFile((base() += ".FYX").string());
    main.OpenTiTleFile->trigger();
    EXPECT_EQ(grid(main), (std::vector<std::vector<int>>{{1, 200, 10}}));
    EXPECT_TRUE(main.CaptionEdit->toPlainText().contains(QStringLiteral("第一")));
}

TEST_F(MainDocument, ClosingTheWindowClosesTheDocument) {
    {
        // The block ends the window's life before the file is tried, so neither the window nor its
        // document can still hold it.
        TMain main;
        dialogs.answerFile((base() += ".FYX").string());
        main.NewTiTleFile->trigger();
        ASSERT_TRUE(main.storeCaption(pluginInfo(), result(0, 3, 1, "a")));
        main.close();
    }
    // Written through and released: another holder may open it now.
    platform::files::HeldFile other;
    // The document was created under the .FYX name; the file tried here shares its base name but
    // ends in .QVT.
    EXPECT_TRUE(
        other.open(document::canonicalName(base(), ".QVT"), platform::files::Sharing::Shared));
}

}  // namespace
