// Every step of an edit (write, copy, flush, creating a file, truncation,
// rename, folder flush) fails in turn, then every pair of them, and then
// the process dies at each of them in turn; after each the document, opened
// again from its files, holds exactly the titles, captions and logo it had
// before the edit or those of after it, and once nothing fails those of
// after it.  A second edit in the same session after a failed one is made
// on whichever of the two the document then holds.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "document/document_fixture.h"
#include "editor/document/document_session.h"

namespace document::testing {
namespace {

namespace fs = std::filesystem;
using platform::Status;

// Real file operations, but the steps numbered in `failing` fail (a write
// or copy after putting down half its bytes, as a full disk does) or, with
// `crash`, the process dies at the first of them.
class FaultyFileOps : public FileOps {
public:
    FaultyFileOps(std::set<int> failing, bool crash)
        : failing_(std::move(failing)), crash_(crash) {}

    Status writeAt(int fd, std::int64_t offset, const void* bytes, std::size_t size) override {
        if (!hit()) return FileOps::writeAt(fd, offset, bytes, size);
        FileOps::writeAt(fd, offset, bytes, size / 2);
        return failure();
    }
    Status copyRange(int in, std::int64_t inOffset, int out, std::int64_t outOffset,
                     std::int64_t size) override {
        if (!hit()) return FileOps::copyRange(in, inOffset, out, outOffset, size);
        FileOps::copyRange(in, inOffset, out, outOffset, size / 2);
        return failure();
    }
    Status copyRanges(int in, int out, std::span<const SourceRange> ranges) override {
        if (!hit()) return FileOps::copyRanges(in, out, ranges);
        FileOps::copyRanges(in, out, ranges.first(ranges.size() / 2));
        return failure();
    }
    Status flush(int fd) override { return hit() ? failure() : FileOps::flush(fd); }
    Status create(platform::files::HeldFile& file, const fs::path& path,
                  platform::files::Sharing sharing) override {
        return hit() ? failure() : FileOps::create(file, path, sharing);
    }
    Status truncate(int fd, std::int64_t length) override {
        return hit() ? failure() : FileOps::truncate(fd, length);
    }
    Status rename(const fs::path& from, const fs::path& to) override {
        return hit() ? failure() : FileOps::rename(from, to);
    }
    Status flushFolder(const fs::path& folder) override {
        return hit() ? failure() : FileOps::flushFolder(folder);
    }

    int calls() const { return calls_; }
    // True once a failing step has been reached.
    bool failed() const { return failed_; }

    static constexpr int kCrashed = 3;
    static constexpr int kFinished = 4;

private:
    bool hit() {
        if (!failing_.count(++calls_)) return false;
        failed_ = true;
        return true;
    }
    Status failure() {
        if (crash_) ::_exit(kCrashed);
        return Status::failure("injected failure");
    }

    std::set<int> failing_;
    bool crash_;
    int calls_ = 0;
    bool failed_ = false;
};

// What a document holds, read back from its files alone.
struct Holding {
    std::vector<TitleState> titles;
    std::vector<std::string> listing;
    std::vector<std::uint8_t> logo;
    bool operator==(const Holding&) const = default;
};

class FaultInjection : public DocumentFolder {
protected:
    const std::vector<TitlePlan> three{{0, 3, 1, "a"}, {10, 4, 2, "b"}, {20, 2, 3, "c"}};
    const TitlePlan second{100, 1, 9, "second"};

    struct Edit {
        const char* what;
        bool newDocument;  // made on a new document, through the session
        std::vector<TitlePlan> before, after;
        int logoBefore, logoAfter;  // seed of the logo, 0 for none
        std::function<void(TitleDocument&)> run;
    };

    // The document `plans` (none: no files at all), written with real file
    // operations, and the logo of seed `logo`.
    void makeDocument(const std::vector<TitlePlan>& plans, int logo) {
        fs::remove_all(folder());
        fs::create_directories(folder());
        if (logo) {
            const auto bytes = streamBytes(1, logo);
            writeBytes(file(kLogoExtension), std::string(bytes.begin(), bytes.end()));
        }
        if (!plans.empty()) DocumentFolder::makeDocument(plans);
    }

    Holding holding(const std::vector<TitlePlan>& plans, int logo) const {
        return {expected(plans), expectedListing(plans),
                logo ? streamBytes(1, logo) : std::vector<std::uint8_t>{}};
    }

    Holding onDisk() {
        Holding h;
        if (fs::exists(file(kLogoExtension))) h.logo = readBytes(file(kLogoExtension));
        // No document, or one whose files were being created: it holds nothing.
        const std::string_view extensions[] = {kListingExtension, kIndexExtension,
                                               kPictureExtension};
        if (!std::all_of(std::begin(extensions), std::end(extensions),
                         [this](auto e) { return fs::exists(file(e)); })) {
            for (auto extension : extensions)
                if (fs::exists(file(extension))) {
                    EXPECT_EQ(fs::file_size(file(extension)), 0u) << extension;
                }
            return h;
        }
        h.titles = titlesOnDisk();
        h.listing = listingShown();
        return h;
    }

    // Runs `edit` with the steps `failing` failing; then, when the document
    // is still open, a second edit without failures.  True when a failing
    // step was reached.
    bool runFailing(const Edit& edit, const std::set<int>& failing, int* calls = nullptr) {
        FaultyFileOps ops(failing, false);
        platform::ui::ScriptedDialogs quiet;
        DocumentSession session(ops);
        TitleDocument& doc = session.document();
        if (edit.newDocument) {
            quiet.answerFile(file(kListingExtension).string());
            session.newDocument();
            session.storeCaption(pluginInfo(), result(edit.after.front()));
        } else {
            doc.setNamed(base());
            EXPECT_TRUE(doc.OpenCaptionFile());
            edit.run(doc);
        }
        const bool failed = ops.failed();
        const bool reported = !quiet.boxes().empty();
        const bool moreFailures = !failing.empty() && *failing.rbegin() > ops.calls();
        secondDone_ = false;
        if (failed && doc.filesOpen()) {
            secondDone_ = session.storeCaption(pluginInfo(), result(second));
            if (!moreFailures) {
                EXPECT_TRUE(secondDone_) << quiet.boxes().back().text;
            }
        }
        if (doc.filesOpen()) doc.CheckAndSaveFile();
        if (calls) *calls = ops.calls();
        reported_ = reported;
        return failed;
    }

    // The document holds the titles of before or after the edit, with the
    // second title when it was stored, and nothing of this program's own is
    // left beside it.
    void expectBeforeOrAfter(const Edit& edit) {
        const Holding now = onDisk();
        auto with = [this](std::vector<TitlePlan> plans, bool second) {
            if (second) plans.push_back(this->second);
            return plans;
        };
        const Holding before = holding(with(edit.before, secondDone_), edit.logoBefore);
        const Holding after = holding(with(edit.after, secondDone_), edit.logoAfter);
        EXPECT_TRUE(now == before || now == after)
            << now.titles.size() << " titles, listing of " << now.listing.size() << " lines";
        // A failure is reported unless the edit was made all the same.
        EXPECT_TRUE(reported_ || now == after);
        for (auto temporary : {kStoreTemporary, kIndexTemporary, kListingTemporary, kRebuildNote})
            EXPECT_FALSE(fs::exists(file(temporary))) << temporary;
    }

    std::vector<Edit> edits() {
        auto store = [this](TitlePlan plan) {
            return [this, plan](TitleDocument& doc) {
                doc.SaveCaptionFile(pluginInfo(), result(plan));
            };
        };
        const TitlePlan inserted{5, 3, 4, "new"}, last{30, 1, 5, "z"};
        return {
            {"insert in the middle",
             false,
             three,
             {three[0], inserted, three[1], three[2]},
             0,
             0,
             store(inserted)},
            {"insert last", false, three, {three[0], three[1], three[2], last}, 0, 0, store(last)},
            {"insert into a new document", true, {}, {inserted}, 0, 0, {}},
            {"delete the first",
             false,
             three,
             {three[1], three[2]},
             0,
             0,
             [](TitleDocument& doc) { doc.deleteTitle(1); }},
            {"delete in the middle",
             false,
             three,
             {three[0], three[2]},
             0,
             0,
             [](TitleDocument& doc) { doc.deleteTitle(2); }},
            {"delete the last",
             false,
             three,
             {three[0], three[1]},
             0,
             0,
             [](TitleDocument& doc) { doc.deleteTitle(3); }},
            {"move",
             false,
             three,
             {three[0], three[1], {25, 2, 3, "c"}},
             0,
             0,
             [](TitleDocument& doc) { doc.moveTitle(3, 25); }},
            {"store a logo over another", false, three, three, 7, 8, store({0, 0, 8, "logo"})},
        };
    }

    bool reported_ = false;
    bool secondDone_ = false;
};

TEST_F(FaultInjection, EveryFailedStepOrPairOfStepsLeavesTheDocumentBeforeOrAfter) {
    for (const Edit& edit : edits()) {
        // How many steps the edit takes when nothing fails.
        int steps = 0;
        makeDocument(edit.before, edit.logoBefore);
        ASSERT_FALSE(runFailing(edit, {}, &steps));
        EXPECT_EQ(onDisk(), holding(edit.after, edit.logoAfter)) << edit.what;
        EXPECT_GE(steps, 2) << edit.what;

        std::vector<std::set<int>> plans;
        for (int n = 1; n <= steps; ++n) {
            plans.push_back({n});
            // A second failure in what follows the first: undoing it, or the next edit.
            for (int m = n + 1; m <= n + 6; ++m) plans.push_back({n, m});
        }
        for (const auto& failing : plans) {
            SCOPED_TRACE(std::string(edit.what) + ", failing step " +
                         std::to_string(*failing.begin()) +
                         (failing.size() > 1 ? " and " + std::to_string(*failing.rbegin()) : ""));
            makeDocument(edit.before, edit.logoBefore);
            EXPECT_TRUE(runFailing(edit, failing));
            expectBeforeOrAfter(edit);
            if (HasFailure()) return;
        }
    }
}

TEST_F(FaultInjection, ACrashAtAnyStepLeavesTheDocumentBeforeOrAfter) {
    for (const Edit& edit : edits()) {
        int crashes = 0;
        for (int crashAt = 1;; ++crashAt) {
            SCOPED_TRACE(std::string(edit.what) + ", dying at step " + std::to_string(crashAt));
            makeDocument(edit.before, edit.logoBefore);
            common::PicCaptionResult first{};
            if (edit.newDocument) first = result(edit.after.front());
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                FaultyFileOps ops({crashAt}, true);
                platform::ui::ScriptedDialogs quiet;
                DocumentSession session(ops);
                if (edit.newDocument) {
                    quiet.answerFile(file(kListingExtension).string());
                    session.newDocument();
                    session.storeCaption(pluginInfo(), first);
                } else {
                    session.document().setNamed(base());
                    if (!session.document().OpenCaptionFile()) ::_exit(1);
                    edit.run(session.document());
                }
                ::_exit(FaultyFileOps::kFinished);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const int code = WEXITSTATUS(status);
            ASSERT_TRUE(code == FaultyFileOps::kCrashed || code == FaultyFileOps::kFinished);
            const Holding now = onDisk();
            if (code == FaultyFileOps::kFinished) {
                // A new document's files stay open until it is closed, so
                // the child's end is as good as a crash after the edit.
                EXPECT_EQ(now, holding(edit.after, edit.logoAfter));
                break;
            }
            ++crashes;
            reported_ = true;
            secondDone_ = false;
            expectBeforeOrAfter(edit);
            ASSERT_LT(crashAt, 60);
        }
        EXPECT_GE(crashes, 2) << edit.what;
    }
}

}  // namespace
}  // namespace document::testing
