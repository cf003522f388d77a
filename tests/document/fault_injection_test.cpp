// Every write and rename of an edit fails in turn, and then the process
// dies at each of them in turn; after each the document, opened again from
// its files, holds exactly the titles (and the listing) it had before the
// edit or those of after it, and once nothing fails those of after it.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "document/document_fixture.h"
#include "editor/document/document_session.h"

namespace document::testing {
namespace {

// Real file operations, but the n-th write, copy or rename fails: a write or
// copy after putting down half its bytes, as a full disk does.
class FailingFileOps : public FileOps {
public:
    explicit FailingFileOps(int failAt) : failAt_(failAt) {}

    platform::Status writeAt(int fd, std::int64_t offset, const void* bytes,
                             std::size_t size) override {
        if (!fails()) return FileOps::writeAt(fd, offset, bytes, size);
        FileOps::writeAt(fd, offset, bytes, size / 2);
        return platform::Status::failure("injected write failure");
    }
    platform::Status copyRange(int in, std::int64_t inOffset, int out, std::int64_t outOffset,
                               std::int64_t size) override {
        if (!fails()) return FileOps::copyRange(in, inOffset, out, outOffset, size);
        FileOps::copyRange(in, inOffset, out, outOffset, size / 2);
        return platform::Status::failure("injected copy failure");
    }
    platform::Status rename(const std::filesystem::path& from,
                            const std::filesystem::path& to) override {
        if (!fails()) return FileOps::rename(from, to);
        return platform::Status::failure("injected rename failure");
    }

    bool failed() const { return calls_ >= failAt_; }

private:
    bool fails() { return ++calls_ == failAt_; }
    int failAt_;
    int calls_ = 0;
};

// Real file operations until the n-th write, copy or rename, where the
// process dies, after putting down half the bytes of a write or copy.
class CrashingFileOps : public FileOps {
public:
    explicit CrashingFileOps(int crashAt) : crashAt_(crashAt) {}

    platform::Status writeAt(int fd, std::int64_t offset, const void* bytes,
                             std::size_t size) override {
        if (dies()) {
            FileOps::writeAt(fd, offset, bytes, size / 2);
            ::_exit(kCrashed);
        }
        return FileOps::writeAt(fd, offset, bytes, size);
    }
    platform::Status copyRange(int in, std::int64_t inOffset, int out, std::int64_t outOffset,
                               std::int64_t size) override {
        if (dies()) {
            FileOps::copyRange(in, inOffset, out, outOffset, size / 2);
            ::_exit(kCrashed);
        }
        return FileOps::copyRange(in, inOffset, out, outOffset, size);
    }
    platform::Status rename(const std::filesystem::path& from,
                            const std::filesystem::path& to) override {
        if (dies()) ::_exit(kCrashed);
        return FileOps::rename(from, to);
    }

    static constexpr int kCrashed = 3;
    static constexpr int kFinished = 4;

private:
    bool dies() { return ++calls_ == crashAt_; }
    int crashAt_;
    int calls_ = 0;
};

struct Edit {
    const char* what;
    std::function<void(TitleDocument&, DocumentFolder*)> run;
    std::vector<TitlePlan> after;
};

class FaultInjection : public DocumentFolder {
protected:
    const std::vector<TitlePlan> before{{0, 3, 1, "a"}, {10, 4, 2, "b"}, {20, 2, 3, "c"}};

    // The document `before`, written with real file operations.
    void makeDocument() {
        for (auto extension : {kListingExtension, kIndexExtension, kPictureExtension})
            std::filesystem::remove(file(extension));
        DocumentSession session;
        platform::ui::ScriptedDialogs quiet;
        quiet.answerFile(file(kListingExtension).string());
        session.newDocument();
        for (const TitlePlan& t : before)
            ASSERT_TRUE(session.storeCaption(pluginInfo(), result(t)));
        session.closeDocument();
    }

public:
    common::PicCaptionResult resultFor(const TitlePlan& plan) { return result(plan); }
};

TEST_F(FaultInjection, EveryFailedWriteOrRenameLeavesTheTitlesBeforeOrAfter) {
    const TitlePlan inserted{5, 3, 4, "new"};
    const Edit edits[] = {
        {"insert in the middle",
         [&](TitleDocument& doc, DocumentFolder* folder) {
             auto* self = static_cast<FaultInjection*>(folder);
             doc.SaveCaptionFile(pluginInfo(), self->resultFor(inserted));
         },
         {{0, 3, 1, "a"}, inserted, {10, 4, 2, "b"}, {20, 2, 3, "c"}}},
        {"insert last",
         [&](TitleDocument& doc, DocumentFolder* folder) {
             auto* self = static_cast<FaultInjection*>(folder);
             doc.SaveCaptionFile(pluginInfo(), self->resultFor({30, 1, 5, "z"}));
         },
         {{0, 3, 1, "a"}, {10, 4, 2, "b"}, {20, 2, 3, "c"}, {30, 1, 5, "z"}}},
        {"delete the first",
         [](TitleDocument& doc, DocumentFolder*) { doc.deleteTitle(1); },
         {{10, 4, 2, "b"}, {20, 2, 3, "c"}}},
        {"delete in the middle",
         [](TitleDocument& doc, DocumentFolder*) { doc.deleteTitle(2); },
         {{0, 3, 1, "a"}, {20, 2, 3, "c"}}},
        {"move",
         [](TitleDocument& doc, DocumentFolder*) { doc.moveTitle(3, 25); },
         {{0, 3, 1, "a"}, {10, 4, 2, "b"}, {25, 2, 3, "c"}}},
    };
    for (const Edit& edit : edits) {
        int failures = 0;
        for (int failAt = 1;; ++failAt) {
            SCOPED_TRACE(std::string(edit.what) + ", failing operation " + std::to_string(failAt));
            makeDocument();
            FailingFileOps ops(failAt);
            bool reported = false;
            {
                platform::ui::ScriptedDialogs quiet;
                TitleDocument doc(ops);
                doc.setNamed(base());
                ASSERT_TRUE(doc.OpenCaptionFile());
                edit.run(doc, this);
                if (doc.filesOpen()) doc.CheckAndSaveFile();
                reported = !quiet.boxes().empty();
            }
            const auto titles = titlesOnDisk();
            const auto listing = listingOnDisk();
            if (!ops.failed()) {
                EXPECT_EQ(titles, expected(edit.after));
                EXPECT_EQ(listing, expectedListing(edit.after));
                break;
            }
            ++failures;
            const bool asBefore = titles == expected(before) && listing == expectedListing(before);
            const bool asAfter =
                titles == expected(edit.after) && listing == expectedListing(edit.after);
            EXPECT_TRUE(asBefore || asAfter);
            // A failure is reported unless the edit was made all the same
            // (a listing put right from the index).
            EXPECT_TRUE(reported || asAfter);
            for (auto temporary : {kStoreTemporary, kIndexTemporary, kListingTemporary})
                EXPECT_FALSE(std::filesystem::exists(file(temporary))) << temporary;
            ASSERT_LT(failAt, 50);
        }
        EXPECT_GE(failures, 2) << edit.what;
    }
}

TEST_F(FaultInjection, ACrashAtAnyWriteOrRenameLeavesTheTitlesBeforeOrAfter) {
    const Edit edits[] = {
        {"insert in the middle",
         [&](TitleDocument& doc, DocumentFolder* folder) {
             auto* self = static_cast<FaultInjection*>(folder);
             doc.SaveCaptionFile(pluginInfo(), self->resultFor({5, 3, 4, "new"}));
         },
         {{0, 3, 1, "a"}, {5, 3, 4, "new"}, {10, 4, 2, "b"}, {20, 2, 3, "c"}}},
        {"delete the first",
         [](TitleDocument& doc, DocumentFolder*) { doc.deleteTitle(1); },
         {{10, 4, 2, "b"}, {20, 2, 3, "c"}}},
        {"delete the last",
         [](TitleDocument& doc, DocumentFolder*) { doc.deleteTitle(3); },
         {{0, 3, 1, "a"}, {10, 4, 2, "b"}}},
        {"move",
         [](TitleDocument& doc, DocumentFolder*) { doc.moveTitle(2, 15); },
         {{0, 3, 1, "a"}, {15, 4, 2, "b"}, {20, 2, 3, "c"}}},
    };
    for (const Edit& edit : edits) {
        int crashes = 0;
        for (int crashAt = 1;; ++crashAt) {
            SCOPED_TRACE(std::string(edit.what) + ", dying at operation " +
                         std::to_string(crashAt));
            makeDocument();
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                CrashingFileOps ops(crashAt);
                platform::ui::ScriptedDialogs quiet;
                TitleDocument doc(ops);
                doc.setNamed(base());
                if (!doc.OpenCaptionFile()) ::_exit(1);
                edit.run(doc, this);
                ::_exit(CrashingFileOps::kFinished);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const int code = WEXITSTATUS(status);
            ASSERT_TRUE(code == CrashingFileOps::kCrashed || code == CrashingFileOps::kFinished);
            const auto titles = titlesOnDisk();
            const auto listing = listingOnDisk();
            const bool asBefore = titles == expected(before) && listing == expectedListing(before);
            const bool asAfter =
                titles == expected(edit.after) && listing == expectedListing(edit.after);
            if (code == CrashingFileOps::kFinished) {
                EXPECT_TRUE(asAfter);
                break;
            }
            ++crashes;
            EXPECT_TRUE(asBefore || asAfter);
            for (auto temporary : {kStoreTemporary, kIndexTemporary, kListingTemporary})
                EXPECT_FALSE(std::filesystem::exists(file(temporary))) << temporary;
            ASSERT_LT(crashAt, 50);
        }
        EXPECT_GE(crashes, 2) << edit.what;
    }
}

}  // namespace
}  // namespace document::testing
