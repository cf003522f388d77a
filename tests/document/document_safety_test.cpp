// Opening, closing and recovering never lose or change a title: files that
// another program may have left are not taken for this program's own, a
// damaged index is no reason to delete a document, an interrupted edit is
// not touched while another holder has the index, opening writes nothing,
// the index keeps the bytes it does not understand, and a logo's stream is
// checked like a title's.

#include <cstring>

#include "document/document_fixture.h"
#include "editor/document/document_session.h"
#include "editor/document/edit_recovery.h"
#include "platform/files/exclusive_file.h"

namespace document::testing {
namespace {

namespace fs = std::filesystem;
using platform::files::HeldFile;
using platform::files::Sharing;

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string recordBytes(const std::vector<TitleIndexRecord>& records) {
    return {reinterpret_cast<const char*>(records.data()),
            records.size() * sizeof(TitleIndexRecord)};
}

class DocumentSafety : public DocumentFolder {
protected:
    bool open() {
        dialogs.answerFile(file(kListingExtension).string());
        session.openDocument();
        return session.document().filesOpen();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& box : dialogs.boxes()) out.push_back(box.text);
        return out;
    }

    platform::ui::ScriptedDialogs dialogs;
    DocumentSession session;
};

const std::vector<TitlePlan> kTwo{{0, 9, 1, "a"}, {20, 5, 2, "b"}};

TEST_F(DocumentSafety, TemporariesThisProgramCannotProveItsOwnAreLeftAlone) {
    // What another program's interrupted delete leaves: the format's
    // temporary beside an intact store whose offsets were not yet lowered;
    // and files of this program's names that prove nothing.
    const auto storeBytes = streamBytes(9, 1).size() + streamBytes(5, 2).size();
    const std::string shorter(storeBytes / 3, 'x');
    struct Case {
        const char* what;
        std::vector<std::pair<std::string_view, std::string>> files;
    };
    std::string index;  // the document's own index, once made
    auto note = [&index](std::int64_t storeLength) {
        const RebuildNote n = makeRebuildNote(
            storeLength, {reinterpret_cast<const std::uint8_t*>(index.data()), index.size()});
        return std::string(reinterpret_cast<const char*>(&n), sizeof n);
    };
    makeDocument(kTwo);
    index = text(readBytes(file(kIndexExtension)));
    const Case cases[] = {
        {"the format's store temporary", {{"@.$$$", shorter}}},
        {"the format's listing temporary", {{"@.txt", "{\\rtf1 x}"}}},
        {"a rebuilt store without its note", {{kStoreTemporary, shorter}}},
        {"a note that is none", {{kStoreTemporary, shorter}, {kRebuildNote, "VLMNSTOR"}}},
        {"a note of another index",
         {{kStoreTemporary, shorter},
          {kRebuildNote,
           [&] {
               const RebuildNote n = makeRebuildNote(std::int64_t(shorter.size()), {});
               return std::string(reinterpret_cast<const char*>(&n), sizeof n);
           }()}}},
        {"a note of another length",
         {{kStoreTemporary, shorter}, {kRebuildNote, note(std::int64_t(shorter.size()) + 1)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder());
        fs::create_directories(folder());
        makeDocument(kTwo);
        for (const auto& [suffix, bytes] : c.files) writeBytes(file(suffix), bytes);
        const auto before = folderBytes();
        ASSERT_TRUE(open());
        EXPECT_EQ(session.document().titles().size(), 2u);
        session.closeDocument();
        EXPECT_EQ(folderBytes(), before);
        EXPECT_EQ(titlesOnDisk(), expected(kTwo));
    }
}

TEST_F(DocumentSafety, ADamagedIndexHeadNeverDeletesTheDocument) {
    makeDocument(kTwo);
    auto index = readBytes(file(kIndexExtension));
    index[0] = 9;  // the head's number
    writeBytes(file(kIndexExtension), text(index));
    const auto before = folderBytes();
    ASSERT_TRUE(open());
    EXPECT_EQ(session.document().titleCount(), 0);
    session.closeDocument();
    EXPECT_EQ(folderBytes(), before);
    EXPECT_EQ(texts().back(), "字幕文件已存盘！");
}

TEST_F(DocumentSafety, AStoreWithBytesIsDeletedOnlyWhenTheUserAgrees) {
    // An empty listing and an index of deleted records beside a store that
    // still holds bytes no title accounts for.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        writeBytes(file(kListingExtension), "");
        writeBytes(file(kIndexExtension), recordBytes({{0, 5, 5, 0, 10, -1}}));
        writeBytes(file(kPictureExtension), std::string(10, 'x'));
        ASSERT_TRUE(open());
        dialogs.clear();
        dialogs.answerQuestion(yes);
        session.closeDocument();
        ASSERT_FALSE(dialogs.boxes().empty());
        EXPECT_EQ(dialogs.boxes().front().kind, platform::ui::BoxKind::Question);
        for (auto extension : {kListingExtension, kIndexExtension, kPictureExtension})
            EXPECT_EQ(fs::exists(file(extension)), !yes) << extension;
    }
}

TEST_F(DocumentSafety, AnInterruptedEditIsNotTouchedWhileAnotherHolderHasTheIndex) {
    // A delete of title 1 left beside the document: its new index, its
    // rebuilt store and the note tying them together; made (the index
    // renamed into place) or not.
    for (bool made : {false, true}) {
        SCOPED_TRACE(made ? "made" : "not made");
        fs::remove_all(folder());
        fs::create_directories(folder());
        makeDocument(kTwo);
        const auto store = text(readBytes(file(kPictureExtension)));
        const std::size_t firstSize = streamBytes(9, 1).size();
        TitleIndexRecord records[2];
        std::memcpy(records, readBytes(file(kIndexExtension)).data(), sizeof records);
        records[0].number = 0;
        records[1].number = 1;
        records[1].pictureOffset = 0;
        const std::string index = recordBytes({records[0], records[1]});
        const RebuildNote note =
            makeRebuildNote(std::int64_t(store.size() - firstSize),
                            {reinterpret_cast<const std::uint8_t*>(index.data()), index.size()});
        writeBytes(file(kStoreTemporary), store.substr(firstSize));
        writeBytes(file(kRebuildNote),
                   std::string(reinterpret_cast<const char*>(&note), sizeof note));
        writeBytes(file(made ? kIndexExtension : kIndexTemporary), index);

        const auto before = folderBytes();
        {
            HeldFile reader;
            ASSERT_TRUE(reader.open(file(kIndexExtension), Sharing::Shared));
            dialogs.clear();
            EXPECT_FALSE(open());
            EXPECT_EQ(texts().back(), "字幕文件正被其它程序使用，不能打开！");
            EXPECT_FALSE(session.document().named());
            EXPECT_EQ(folderBytes(), before);
        }
        // Once nobody else holds it, the edit is finished or discarded.
        ASSERT_TRUE(open());
        session.closeDocument();
        EXPECT_EQ(titlesOnDisk(), made ? expected({kTwo[1]}) : expected(kTwo));
        for (auto temporary : {kStoreTemporary, kIndexTemporary, kRebuildNote})
            EXPECT_FALSE(fs::exists(file(temporary))) << temporary;
    }
}

TEST_F(DocumentSafety, OpeningAndClosingWriteNothing) {
    const std::vector<TitlePlan> four{
        {0, 3, 1, "a"}, {10, 4, 2, "b"}, {20, 2, 3, "c"}, {30, 1, 4, "d"}};
    makeDocument(four);
    struct Case {
        const char* what;
        std::vector<TitlePlan> listed;
    } cases[] = {
        {"in step", four},
        {"one title behind", {four[0], four[1], four[2]}},
        {"two titles behind", {four[0], four[2]}},
        {"a title ahead", {four[0], four[1], {15, 2, 9, "x"}, four[2], four[3]}},
        {"a title moved", {four[0], {12, 4, 2, "b"}, four[2], four[3]}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file(kListingExtension), writeListingRtf(expectedListing(c.listed)));
        const auto before = folderBytes();
        ASSERT_TRUE(open());
        EXPECT_EQ(session.document().titleCount(), 4);
        session.closeDocument();
        EXPECT_EQ(folderBytes(), before);
    }
}

TEST_F(DocumentSafety, TheNextEditKeepsEveryCaptionThatCanBeMatched) {
    // The index holds a, b (moved from 10 to 12), c and d; the listing is
    // three edits behind: b not moved, x not yet deleted, d not yet added.
    const std::vector<TitlePlan> index{
        {0, 3, 1, "a"}, {12, 4, 2, "b"}, {20, 2, 3, "c"}, {30, 1, 4, "d"}};
    makeDocument(index);
    writeBytes(file(kListingExtension),
               writeListingRtf(expectedListing(
                   {{0, 3, 1, "a"}, {10, 4, 2, "b"}, {15, 2, 9, "x"}, {20, 2, 3, "c"}})));
    ASSERT_TRUE(open());
    dialogs.answerQuestion(true);
    session.moveTitle(0, 1);
    std::vector<TitlePlan> after = index;
    after[0].start = 1;
    after[3].caption = "";
    auto wanted = expectedListing(after);
    wanted[3 * 6 + 1] = "   Name = ";  // d's plug-in name is nowhere
    EXPECT_EQ(listingOnDisk(), wanted);
}

TEST_F(DocumentSafety, AnIndexKeepsTheBytesItDoesNotUnderstand) {
    // Record 1 at 0 links to record 2 at 37, after 13 bytes of something
    // else; 5 more such bytes end the file.
    const auto a = streamBytes(3, 1), b = streamBytes(2, 2);
    const auto aSize = std::int32_t(a.size()), bSize = std::int32_t(b.size());
    std::string index = recordBytes({{1, 0, 3, 0, aSize, 37}});
    index += std::string(13, '\xEE');
    index += recordBytes({{2, 10, 2, aSize, bSize, -1}});
    index += std::string(5, '\xDD');
    writeBytes(file(kIndexExtension), index);
    writeBytes(file(kPictureExtension), text(a) + text(b));
    writeBytes(file(kListingExtension),
               writeListingRtf(expectedListing({{0, 3, 1, "a"}, {10, 2, 2, "b"}})));

    ASSERT_TRUE(open());
    EXPECT_EQ(titlesOnDisk(), expected({{0, 3, 1, "a"}, {10, 2, 2, "b"}}));
    // Moving b changes its record in place, and nothing else.
    dialogs.answerQuestion(true);
    session.moveTitle(1, 11);
    std::string moved = index;
    const std::int32_t start = 11;
    std::memcpy(moved.data() + 37 + 4, &start, 4);
    EXPECT_EQ(text(readBytes(file(kIndexExtension))), moved);
    // A new title goes on the next record boundary after the end.
    ASSERT_TRUE(session.storeCaption(pluginInfo(), result({20, 1, 3, "c"})));
    auto bytes = text(readBytes(file(kIndexExtension)));
    ASSERT_EQ(bytes.size(), 96u);
    EXPECT_EQ(bytes.substr(0, 66).substr(0, 37 + 20), moved.substr(0, 37 + 20));
    EXPECT_EQ(bytes.substr(61, 5), std::string(5, '\xDD'));
    EXPECT_EQ(bytes.substr(66, 6), std::string(6, '\0'));
    // Deleting a lowers b's offset where b lies; b, now the head, is copied
    // onto a record boundary, where the scan for the head finds it.
    dialogs.answerQuestion(true);
    session.deleteTitle(0);
    bytes = text(readBytes(file(kIndexExtension)));
    ASSERT_EQ(bytes.size(), 120u);
    EXPECT_EQ(bytes.substr(24, 13), std::string(13, '\xEE'));
    EXPECT_EQ(bytes.substr(61, 5), std::string(5, '\xDD'));
    TitleIndexRecord head, old;
    std::memcpy(&head, bytes.data() + 96, 24);
    std::memcpy(&old, bytes.data() + 37, 24);
    EXPECT_EQ(head.number, 1);
    EXPECT_EQ(head.startFrame, 11);
    EXPECT_EQ(head.pictureOffset, 0);
    EXPECT_EQ(head.next, 72);
    EXPECT_EQ(old.number, 0);
    session.closeDocument();
    EXPECT_EQ(titlesOnDisk(), expected({{11, 2, 2, "b"}, {20, 1, 3, "c"}}));
}

TEST_F(DocumentSafety, ALogoStreamIsCheckedLikeATitles) {
    makeDocument(kTwo);
    writeBytes(file(kLogoExtension), "old logo");
    ASSERT_TRUE(open());
    for (const std::string& bad : {std::string(200, '\x7f'), std::string()}) {
        auto logo = result({0, 0, 5, "logo"});
        writeBytes(common::picturePathOf(logo), bad);
        dialogs.clear();
        EXPECT_FALSE(session.storeCaption(pluginInfo(), logo));
        EXPECT_EQ(texts().back(), "建立Logo文件出错");
        EXPECT_EQ(text(readBytes(file(kLogoExtension))), "old logo");
        EXPECT_TRUE(fs::exists(common::picturePathOf(logo)));
    }
    EXPECT_TRUE(session.storeCaption(pluginInfo(), result({0, 0, 5, "logo"})));
    EXPECT_EQ(readBytes(file(kLogoExtension)), streamBytes(1, 5));
}

}  // namespace
}  // namespace document::testing
