// Every write and rename of an edit fails in turn; after each failure the
// document, opened again from its files, holds exactly the titles (and the
// listing) it had before the edit, and once no failure is left it holds
// those of after the edit.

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
            {
                platform::ui::ScriptedDialogs quiet;
                TitleDocument doc(ops);
                doc.setNamed(base());
                ASSERT_TRUE(doc.OpenCaptionFile());
                edit.run(doc, this);
                if (doc.filesOpen()) doc.CheckAndSaveFile();
                if (ops.failed()) {
                    EXPECT_FALSE(quiet.boxes().empty());
                }
            }
            const auto titles = titlesOnDisk();
            const auto listing = listingOnDisk();
            if (!ops.failed()) {
                EXPECT_EQ(titles, expected(edit.after));
                EXPECT_EQ(listing, expectedListing(edit.after));
                break;
            }
            ++failures;
            EXPECT_EQ(titles, expected(before));
            EXPECT_EQ(listing, expectedListing(before));
            EXPECT_FALSE(std::filesystem::exists(file(kStoreTemporary)));
            ASSERT_LT(failAt, 50);
        }
        EXPECT_GE(failures, 2) << edit.what;
    }
}

}  // namespace
}  // namespace document::testing
