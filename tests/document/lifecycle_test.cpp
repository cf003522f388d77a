/*
 * Drives a DocumentSession through its new, open, close, store and delete commands in the
 * fixture's folder, then checks the message boxes, the label and the files on disk. Dialogs are
 * scripted: an answer is queued before the command that asks for it, and the boxes shown are
 * collected for comparison. Naming a document and creating its files are separate steps, the
 * second taking place when the first title or logo is stored, and several tests turn on that gap.
 * Files written directly into the folder play the part of other programs.
 */
#include <sys/stat.h>

#include "document/document_fixture.h"
#include "editor/document/document_session.h"
#include "platform/files/exclusive_file.h"

namespace document::testing {
namespace {

namespace fs = std::filesystem;
using platform::files::HeldFile;
using platform::files::Sharing;

class Lifecycle : public DocumentFolder {
protected:
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& box : dialogs.boxes()) out.push_back(box.text);
        return out;
    }
    void newDocument() {
        dialogs.answerFile(file(kListingExtension).string());
        session.newDocument();
    }
    void open(const fs::path& chosen) {
        dialogs.answerFile(chosen.string());
        session.openDocument();
    }
    // A closed document with the given titles.
    void makeDocument(const std::vector<TitlePlan>& titles) {
        newDocument();
        for (const TitlePlan& t : titles)
            ASSERT_TRUE(session.storeCaption(pluginInfo(), result(t)));
        session.closeDocument();
        // Drops the boxes shown while building, so a test compares just those of its own commands.
        dialogs.clear();
    }
    // Probes a hold by asking for a shared one: the open fails while another holder is exclusive
    // and succeeds beside other shared holders.
    bool canOpenShared(const fs::path& path) {
        HeldFile other;
        return other.open(path, Sharing::Shared).ok();
    }

    // Declared ahead of the session, so the scripted dialogs are constructed before it and
    // destroyed after it.
    platform::ui::ScriptedDialogs dialogs;
    DocumentSession session;
};

// Naming touches no file, so closing before the first title has nothing to save: the box says
// abandoned instead of saved, and the folder stays empty.
TEST_F(Lifecycle, ANamedDocumentWithoutTitlesCreatesNoFiles) {
    newDocument();
    ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs()[0].title, "建立字幕文件");
    EXPECT_EQ(dialogs.fileDialogs()[0].filter, "字幕文件(*.FYX)|*.FYX");
    EXPECT_TRUE(session.document().named());
    EXPECT_FALSE(session.document().filesOpen());
    EXPECT_EQ(session.label(), "字幕文件：film.FYX");
    session.closeDocument();
    EXPECT_EQ(texts(), std::vector<std::string>{"字幕文件已被弃用！"});
    EXPECT_EQ(session.label(), "字幕文件：");
    EXPECT_TRUE(fs::is_empty(folder()));
}

// The check covers the other files of the document as well as the listing and ignores case, so
// film.fyx or film.PIC blocks film.FYX. A refused New leaves the document unnamed and the existing
// file at its 3 bytes.
TEST_F(Lifecycle, NewRefusesWhenAnyFileOfTheNameExists) {
    for (const char* existing : {"film.FYX", "film.fyx", "film.qvt", "film.PIC"}) {
        SCOPED_TRACE(existing);
        writeBytes(folder() / existing, "old");
        dialogs.clear();
        newDocument();
        EXPECT_EQ(texts(), std::vector<std::string>{"该字幕文件已经存在！"});
        EXPECT_FALSE(session.document().named());
        EXPECT_EQ(readBytes(folder() / existing).size(), 3u);
        // Removed in each round so that the next name is tested alone.
        fs::remove(folder() / existing);
    }
}

// The name was free when New checked it, so creation has to refuse an existing file by itself.
// Here the index is in the way: the message ends in 2, the 14 foreign bytes survive, and no
// listing is left behind by the failed attempt.
TEST_F(Lifecycle, CreateFileRefusesAFileThatAppearedMeanwhile) {
    newDocument();
    writeBytes(file(kIndexExtension), "someone else's");
    EXPECT_FALSE(session.storeCaption(pluginInfo(), result({0, 2, 1, "a"})));
    EXPECT_EQ(texts().back(), "建立字幕文件出错2");
    EXPECT_FALSE(fs::exists(file(kListingExtension)));
    EXPECT_EQ(readBytes(file(kIndexExtension)).size(), 14u);
}

TEST_F(Lifecycle, ANewDocumentIsHeldExclusivelyUntilClosed) {
    newDocument();
    ASSERT_TRUE(session.storeCaption(pluginInfo(), result({0, 2, 1, "a"})));
    for (auto extension : {kListingExtension, kIndexExtension, kPictureExtension})
        EXPECT_FALSE(canOpenShared(file(extension))) << extension;
    // Deleting rebuilds the store: the new one is held the same way.
    ASSERT_TRUE(session.storeCaption(pluginInfo(), result({5, 2, 2, "b"})));
    // Deleting asks first, so the yes is queued before the call. The argument of deleteTitle is a
    // row counted from zero.
    dialogs.answerQuestion(true);
    session.deleteTitle(0);
    EXPECT_FALSE(canOpenShared(file(kPictureExtension)));
    session.closeDocument();
    EXPECT_EQ(texts().back(), "字幕文件已存盘！");
    for (auto extension : {kListingExtension, kIndexExtension, kPictureExtension})
        EXPECT_TRUE(canOpenShared(file(extension))) << extension;

    // An opened document shares its files with readers.
    open(file(kListingExtension));
    ASSERT_TRUE(session.document().filesOpen());
    for (auto extension : {kListingExtension, kIndexExtension, kPictureExtension})
        EXPECT_TRUE(canOpenShared(file(extension))) << extension;
}

// A plan with zero frames is stored as a logo: it goes to a file of its own as a one-frame stream
// and adds no title. Closing then finds no titles and removes listing, index and store, yet the
// box reports a save, unlike closing a document whose files were not created.
TEST_F(Lifecycle, AnEmptyDocumentIsDiscardedAtCloseButItsLogoKept) {
    newDocument();
    // A logo is stored beside the document; its files are created for it.
    ASSERT_TRUE(session.storeCaption(pluginInfo(), result({0, 0, 9, "logo"})));
    EXPECT_TRUE(fs::exists(file(kLogoExtension)));
    EXPECT_TRUE(fs::exists(file(kIndexExtension)));
    session.closeDocument();
    EXPECT_EQ(texts(), std::vector<std::string>{"字幕文件已存盘！"});
    EXPECT_FALSE(fs::exists(file(kListingExtension)));
    EXPECT_FALSE(fs::exists(file(kIndexExtension)));
    EXPECT_FALSE(fs::exists(file(kPictureExtension)));
    EXPECT_EQ(readBytes(file(kLogoExtension)), streamBytes(1, 9));

    dialogs.clear();
    // Choosing the logo puts its name in the label but leaves the document unnamed.
    open(file(kLogoExtension));
    EXPECT_EQ(texts(), std::vector<std::string>{"只有Logo文件！"});
    EXPECT_EQ(session.label(), "字幕文件：film.Log");
    EXPECT_FALSE(session.document().named());
}

// Whether a document counts as empty depends on the titles in its index, not on the size of its
// listing. With a zero-byte listing and one indexed title, closing keeps the files.
TEST_F(Lifecycle, ADocumentWithTitlesIsKeptWhateverItsListingHolds) {
    makeDocument({{0, 2, 1, "a"}});
    // The listing lost its content (a failed write elsewhere).
    writeBytes(file(kListingExtension), "");
    open(file(kListingExtension));
    ASSERT_TRUE(session.document().filesOpen());
    EXPECT_EQ(session.document().titleCount(), 1);
    session.closeDocument();
    EXPECT_TRUE(fs::exists(file(kIndexExtension)));
    EXPECT_EQ(titlesOnDisk(), expected({{0, 2, 1, "a"}}));
}

TEST_F(Lifecycle, OpenMatchesNamesWithoutRegardToCase) {
    makeDocument({{0, 2, 1, "a"}});
    fs::rename(file(kListingExtension), folder() / "film.fyx");
    fs::rename(file(kIndexExtension), folder() / "film.qvt");
    fs::rename(file(kPictureExtension), folder() / "film.Pic");
    open(folder() / "film.fyx");
    ASSERT_TRUE(session.document().filesOpen()) << (texts().empty() ? "" : texts().back());
    EXPECT_EQ(dialogs.fileDialogs().back().title, "选择字幕文件");
    EXPECT_EQ(dialogs.fileDialogs().back().filter, "字幕文件(*.FYX;*.Log)|*.FYX;*.Log");
    EXPECT_EQ(session.label(), "字幕文件：film.FYX");
    EXPECT_EQ(session.document().titleCount(), 1);
    // Edits go to the files as they are spelled.
    ASSERT_TRUE(session.storeCaption(pluginInfo(), result({5, 2, 2, "b"})));
    session.closeDocument();
    // An index under the usual spelling would mean that the edit had made a second one beside
    // film.qvt. Two records of 24 bytes give the 48.
    EXPECT_FALSE(fs::exists(file(kIndexExtension)));
    EXPECT_EQ(readBytes(folder() / "film.qvt").size(), 48u);
}

TEST_F(Lifecycle, OpenReportsMissingAndBrokenDocuments) {
    open(folder() / "nothing.FYX");
    EXPECT_EQ(texts().back(), "该字幕文件已被破坏！");
    EXPECT_FALSE(session.document().named());

    // An index of deleted records only opens with no titles.
    writeBytes(file(kListingExtension), "");
    // Number 0 marks the record as deleted. Its 10 bytes from offset 0 fit the 10-byte store
    // written below, so the record is sound but is no title.
    TitleIndexRecord deleted{0, 5, 5, 0, 10, -1};
    writeBytes(file(kIndexExtension), std::string(reinterpret_cast<char*>(&deleted), 24));
    writeBytes(file(kPictureExtension), std::string(10, 'x'));
    open(file(kListingExtension));
    ASSERT_TRUE(session.document().filesOpen());
    EXPECT_EQ(session.document().titleCount(), 0);

    // Held exclusively by another holder: the open fails at the first file.
    session.closeDocument();
    writeBytes(file(kIndexExtension), std::string(reinterpret_cast<char*>(&deleted), 24));
    writeBytes(file(kPictureExtension), std::string(10, 'x'));
    writeBytes(file(kListingExtension), "x");
    HeldFile holder;
    // The listing is opened first, hence the 1 in the message. The failed open must leave neither
    // open files nor a name.
    ASSERT_TRUE(holder.open(file(kListingExtension), Sharing::Exclusive));
    dialogs.clear();
    open(file(kListingExtension));
    EXPECT_EQ(texts().back(), "打开字幕文件出错1");
    EXPECT_FALSE(session.document().filesOpen());
    EXPECT_FALSE(session.document().named());
}

// The old document is saved even though New is cancelled, and cancelling does not bring it back:
// the session ends up unnamed with an empty listing, while the title stays on disk.
TEST_F(Lifecycle, LeavingADocumentForAnotherSavesIt) {
    makeDocument({{0, 2, 1, "a"}});
    open(file(kListingExtension));
    dialogs.clear();
    dialogs.answerFile(std::nullopt);  // New, cancelled
    // Leaving one document must call each hook once; isOn answers yes so that there is something
    // to switch off.
    int switchedOff = 0, cleared = 0;
    session.live.isOn = [] { return true; };
    session.live.switchOff = [&] { ++switchedOff; };
    session.live.clearArmed = [&] { ++cleared; };
    session.newDocument();
    EXPECT_EQ(texts(), std::vector<std::string>{"原字幕文件已存盘！"});
    EXPECT_EQ(switchedOff, 1);
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(session.document().named());
    EXPECT_TRUE(session.document().listing().empty());
    EXPECT_EQ(titlesOnDisk(), expected({{0, 2, 1, "a"}}));

    dialogs.answerFile((folder() / "other.FYX").string());
    session.newDocument();
    ASSERT_TRUE(session.document().named());
    dialogs.clear();
    open(folder() / "nothing.FYX");
    // The first box concerns the document being left: named but without files, it is abandoned and
    // not saved. Whatever the failed open reports comes after it.
    EXPECT_EQ(texts().front(), "已有字幕文件已被弃用！");
}

// A rename cannot cross devices, so storing the logo has to copy it. The test needs /dev/shm on
// another device than the folder and is skipped otherwise, since a plain rename would then do.
TEST_F(Lifecycle, ALogoMovesAcrossFileSystems) {
    struct stat here {
    }, shm{};
    if (::stat(folder().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system";
    newDocument();
    auto logo = result({0, 0, 5, "logo"});
    // The process id keeps test runs at the same time from sharing the file.
    const fs::path away = fs::path("/dev/shm") / ("velluminar-logo-" + std::to_string(::getpid()));
    fs::copy_file(common::picturePathOf(logo), away);
    fs::remove(common::picturePathOf(logo));
    ASSERT_TRUE(common::setPicturePath(logo, away));
    // An older logo is in place to show that it gets replaced. Afterwards neither the source nor a
    // .part file beside the logo may remain.
    writeBytes(file(kLogoExtension), "old logo");
    ASSERT_TRUE(session.storeCaption(pluginInfo(), logo));
    EXPECT_EQ(readBytes(file(kLogoExtension)), streamBytes(1, 5));
    EXPECT_FALSE(fs::exists(away));
    EXPECT_FALSE(fs::exists(fs::path(file(kLogoExtension)) += ".part"));
}

// The result still names its stream but the file is gone, so storing fails with the logo's own
// message and not the one used for titles.
TEST_F(Lifecycle, AMissingLogoStreamIsReported) {
    newDocument();
    auto logo = result({0, 0, 5, "logo"});
    fs::remove(common::picturePathOf(logo));
    EXPECT_FALSE(session.storeCaption(pluginInfo(), logo));
    EXPECT_EQ(texts().back(), "建立Logo文件出错");
}

}  // namespace
}  // namespace document::testing
