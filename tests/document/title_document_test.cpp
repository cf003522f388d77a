/*
 * Edits the title table through the session's commands and checks the outcome in memory, in the
 * message shown and in the files after closing and reopening. A plan gives a start frame, a length
 * in frames, a seed for the stream and a caption, so the expected bytes are computed and not kept.
 * Titles are numbered by start frame, whereas their blocks lie in the store in the order they were
 * added, so the two orders can differ. Scripted answers have to be queued before the command that
 * asks.
 */
#include <sys/types.h>
#include <unistd.h>

#include <variant>

#include "document/document_fixture.h"
#include "editor/document/document_session.h"

namespace document::testing {
namespace {

class TitleTable : public DocumentFolder {
protected:
    // Closes the document and opens it again through the commands.
    void reopen() {
        // The ASSERT below returns from this helper alone, so a failed reopen does not stop the
        // test that called it.
        session.closeDocument();
        dialogs.answerFile(file(kListingExtension).string());
        session.openDocument();
        ASSERT_TRUE(session.document().filesOpen()) << lastBox();
    }
    std::string lastBox() const {
        return dialogs.boxes().empty() ? "" : dialogs.boxes().back().text;
    }
    void newDocument() {
        dialogs.answerFile(file(kListingExtension).string());
        session.newDocument();
        ASSERT_TRUE(session.document().named());
    }

    platform::ui::ScriptedDialogs dialogs;
    DocumentSession session;
};

struct Insert {
    TitlePlan title;
};
struct Delete {
    // Counted from 1 as the table stands at that step; the session's commands take the row, which
    // is one less.
    std::int32_t number;
};
struct Move {
    std::int32_t number;
    std::int32_t start;
};

TEST_F(TitleTable, EditsKeepOrderNumbersListingAndStreamsAcrossReopening) {
    // The captions imitate listing lines, or in e hold characters whose GBK trail bytes are
    // special in RTF. e fills its gap exactly: a ends at 109, e covers 110 to 199, and d begins at
    // 200.
    const TitlePlan a{100, 10, 1, "first"}, b{300, 20, 2, "End"}, c{0, 50, 3, "Sub(4)"},
        d{200, 50, 4, "StartFrame = 7"}, e{110, 90, 5, platform::text::utf8ToGbk("乗亄亇")};
    const TitlePlan movedB{400, 20, 2, "End"};
    // Each step works on the table left by the one before, so the order matters: b, inserted
    // second, is title 5 by the time it moves. The last member is the whole table after the step,
    // in start order.
    struct Step {
        const char* what;
        std::variant<Insert, Delete, Move> edit;
        std::vector<TitlePlan> after;
    } steps[] = {
        {"insert into an empty document", Insert{a}, {a}},
        {"insert last", Insert{b}, {a, b}},
        {"insert first", Insert{c}, {c, a, b}},
        {"insert in the middle", Insert{d}, {c, a, d, b}},
        {"insert adjacent on both sides", Insert{e}, {c, a, e, d, b}},
        {"move the last", Move{5, 400}, {c, a, e, d, movedB}},
        {"delete the first", Delete{1}, {a, e, d, movedB}},
        {"delete in the middle", Delete{2}, {a, d, movedB}},
        {"delete the last", Delete{3}, {a, d}},
        {"delete the first of two", Delete{1}, {d}},
        {"move the only title anywhere", Move{1, 0}, {{0, 50, 4, "StartFrame = 7"}}},
        {"delete the only title", Delete{1}, {}},
    };
    newDocument();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (auto* insert = std::get_if<Insert>(&step.edit)) {
            EXPECT_TRUE(session.storeCaption(pluginInfo(), result(insert->title))) << lastBox();
        } else if (auto* del = std::get_if<Delete>(&step.edit)) {
            dialogs.answerQuestion(true);
            session.deleteTitle(del->number - 1);
        } else {
            const Move& move = std::get<Move>(step.edit);
            dialogs.answerQuestion(true);
            session.moveTitle(move.number - 1, move.start);
        }
        EXPECT_EQ(session.document().titleCount(), std::int32_t(step.after.size()));
        EXPECT_EQ(session.document().listing().lines(), expectedListing(step.after));
        if (step.after.empty()) {
            // All titles gone: the store is empty, and closing discards the document.
            EXPECT_EQ(std::filesystem::file_size(file(kPictureExtension)), 0u);
            session.closeDocument();
            for (auto extension : {kListingExtension, kIndexExtension, kPictureExtension})
                EXPECT_FALSE(std::filesystem::exists(file(extension)));
            // With the files gone there is nothing to reopen, so the checks below are passed over.
            continue;
        }
        // The listing and count above came from memory; reopening shows that the same state
        // reached the files and can be read back.
        reopen();
        EXPECT_EQ(titlesOnDisk(), expected(step.after));
        EXPECT_EQ(listingOnDisk(), expectedListing(step.after));
        EXPECT_EQ(session.document().listing().lines(), expectedListing(step.after));
    }
}

// The title at 100 with 10 frames covers 100 to 109. 90+11 ends on 100 and overlaps, while 90+10
// ends on 99 and 110+5 starts just behind it, so touching is allowed. 50+100 covers the title
// whole, with neither of its own ends inside it.
TEST_F(TitleTable, OverlapIsAnySharedFrame) {
    newDocument();
    ASSERT_TRUE(session.storeCaption(pluginInfo(), result({100, 10, 1, "x"})));
    struct Case {
        std::int32_t start, total;
        bool overlaps;
    } cases[] = {
        {90, 10, false}, {90, 11, true},  {102, 3, true}, {50, 100, true},
        {109, 1, true},  {110, 5, false}, {0, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(session.document().CheckErrorCaption(c.start, c.total), c.overlaps)
            << c.start << "+" << c.total;

    dialogs.clear();
    EXPECT_FALSE(session.storeCaption(pluginInfo(), result({105, 20, 2, "y"})));
    EXPECT_EQ(lastBox(), "该字幕遮盖已有的字幕！");
    EXPECT_TRUE(session.storeCaption(pluginInfo(), result({90, 10, 2, "y"})));
    // The earlier start puts the new title in row 0 although it was added second.
    EXPECT_EQ(session.document().titles()[0].startFrame, 90);
}

TEST_F(TitleTable, MovingChecksTheNeighbours) {
    newDocument();
    for (const TitlePlan& t :
         {TitlePlan{0, 10, 1, "a"}, TitlePlan{20, 10, 2, "b"}, TitlePlan{40, 10, 3, "c"}})
        ASSERT_TRUE(session.storeCaption(pluginInfo(), result(t)));
    // The cases share one document, each starting from what the last one left. Row 0 moved to 10
    // covers 10 to 19, so row 1 cannot go to 19; row 1 moved to 29 covers 29 to 38, which blocks
    // row 2 at 38 but not at 39. A title's own old frames do not count: row 1 may go to 29
    // although it held that frame. After a refusal movedTo is the unchanged start.
    struct Case {
        int row;
        std::int64_t start;
        const char* message;  // nullptr: moved
        std::int32_t movedTo;
    } cases[] = {
        {0, 11, "不能更改，会遮住下一条字幕！", 0},
        {0, 10, nullptr, 10},
        {1, 31, "不能更改，会遮住其它字幕！", 20},
        {1, 19, "不能更改，会遮住其它字幕！", 20},
        {1, 29, nullptr, 29},
        {2, 38, "不能更改，会遮住上一条字幕！", 40},
        {2, 39, nullptr, 39},
        {2, -1, nullptr, 39},  // refused silently
    };
    for (const Case& c : cases) {
        dialogs.clear();
        // An answer is queued just for the moves that are expected to reach the question.
        if (!c.message && c.start >= 0) dialogs.answerQuestion(true);
        session.moveTitle(c.row, c.start);
        if (c.message) {
            ASSERT_FALSE(dialogs.boxes().empty());
            EXPECT_EQ(lastBox(), c.message);
        }
        EXPECT_EQ(session.document().titles()[std::size_t(c.row)].startFrame, c.movedTo)
            << c.row << " to " << c.start;
    }
    // No on the question changes nothing.
    dialogs.clear();
    dialogs.answerQuestion(false);
    session.moveTitle(2, 45);
    EXPECT_EQ(session.document().titles()[2].startFrame, 39);
}

TEST_F(TitleTable, DeletingLowersLaterOffsetsOfDeletedRecordsToo) {
    newDocument();
    // Added in this order, so their blocks lie a, b, c in the store.
    for (const TitlePlan& t :
         {TitlePlan{0, 3, 1, "a"}, TitlePlan{20, 5, 2, "b"}, TitlePlan{40, 2, 3, "c"}})
        ASSERT_TRUE(session.storeCaption(pluginInfo(), result(t)));
    // Stream lengths stand for block sizes, so the offsets expected below follow from the plans.
    const std::int32_t sizeA = std::int32_t(streamBytes(3, 1).size());
    const std::int32_t sizeB = std::int32_t(streamBytes(5, 2).size());
    dialogs.answerQuestion(true);
    session.deleteTitle(2);  // c, whose record stays with its offset
    dialogs.answerQuestion(true);
    session.deleteTitle(0);  // a, the first block
    reopen();
    TitleIndex index;
    {
        const auto bytes = readBytes(file(kIndexExtension));
        index = TitleIndex::parse(bytes);
    }
    // Deleted records stay in the index with number 0, so three remain for one title, 24 bytes
    // apart.
    ASSERT_EQ(index.recordCount(), 3);
    EXPECT_EQ(index.recordAt(0)->number, 0);
    EXPECT_EQ(index.recordAt(0)->pictureOffset, 0);
    EXPECT_EQ(index.recordAt(24)->number, 1);
    EXPECT_EQ(index.recordAt(24)->pictureOffset, 0);
    EXPECT_EQ(index.recordAt(48)->number, 0);
    // c's block began at A + B, and its record kept that offset when it was deleted. Taking out
    // a's block moves what lies behind it down by A: b goes from A to 0, and c's record from A + B
    // to B.
    EXPECT_EQ(index.recordAt(48)->pictureOffset, sizeA + sizeB - sizeA);
    EXPECT_EQ(titlesOnDisk(), expected({{20, 5, 2, "b"}}));
}

TEST_F(TitleTable, AStreamThatCannotBeStoredLeavesTheDocumentAsItWas) {
    newDocument();
    ASSERT_TRUE(session.storeCaption(pluginInfo(), result({0, 3, 1, "a"})));
    const auto before = expected({{0, 3, 1, "a"}});

    // Three streams that cannot be used: one whose file is gone, one of 200 bytes that form no
    // stream, and an empty one. Each gets the same message and must add no title; reopening then
    // shows that titles and listing on disk are unchanged too.
    auto missing = result({10, 3, 2, "b"});
    std::filesystem::remove(common::picturePathOf(missing));
    auto garbage = result({10, 3, 2, "b"});
    writeBytes(common::picturePathOf(garbage), std::string(200, '\x7f'));
    auto empty = result({10, 3, 2, "b"});
    writeBytes(common::picturePathOf(empty), "");
    for (const auto* bad : {&missing, &garbage, &empty}) {
        dialogs.clear();
        EXPECT_FALSE(session.storeCaption(pluginInfo(), *bad));
        EXPECT_EQ(lastBox(), "字幕存盘出错！");
        EXPECT_EQ(session.document().titleCount(), 1);
    }
    reopen();
    EXPECT_EQ(titlesOnDisk(), before);
    EXPECT_EQ(listingOnDisk(), expectedListing({{0, 3, 1, "a"}}));
}

TEST_F(TitleTable, AStorePast2GiBIsRefused) {
    newDocument();
    ASSERT_TRUE(session.storeCaption(pluginInfo(), result({0, 3, 1, "a"})));
    const int fd = session.document().pictureFd();
    // The store holds this one stream, so its length is the size to return to later.
    const off_t used = std::int64_t(streamBytes(3, 1).size());
    // A sparse store just short of the int32 limit.
    ASSERT_EQ(::ftruncate(fd, off_t{0x7FFFFFFF} - 100), 0);
    dialogs.clear();
    // With 100 bytes left below 0x7FFFFFFF the new stream does not fit. A refusal has to leave the
    // picture file in place, because the same result is stored again once the store is back to its
    // real size; success then takes the file away.
    auto big = result({10, 3, 2, "b"});
    EXPECT_FALSE(session.storeCaption(pluginInfo(), big));
    EXPECT_EQ(lastBox(), "字幕文件已满，不能再加入字幕！");
    EXPECT_TRUE(std::filesystem::exists(common::picturePathOf(big)));
    EXPECT_EQ(session.document().titleCount(), 1);
    ASSERT_EQ(::ftruncate(fd, used), 0);
    EXPECT_TRUE(session.storeCaption(pluginInfo(), big));
    EXPECT_FALSE(std::filesystem::exists(common::picturePathOf(big)));
}

TEST_F(TitleTable, GridClickGivesTheStartFrame) {
    newDocument();
    ASSERT_TRUE(session.storeCaption(pluginInfo(), result({7, 3, 1, "a"})));
    // Rows count from 0; the row past the last and -1 give no frame.
    EXPECT_EQ(session.startOfRow(0), 7);
    EXPECT_EQ(session.startOfRow(1), std::nullopt);
    EXPECT_EQ(session.startOfRow(-1), std::nullopt);
}

}  // namespace
}  // namespace document::testing
