/*
 * Checks what the exports answer to the host and how a handler's exception leaves a modal loop. A
 * fake dialog acts out one of four modal runs, and a global count of living dialogs shows when the
 * exports free it. The result tests preset startFrame to 99 while the fake writes 7, so the value
 * afterwards tells whether the dialog's result was copied.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <cstring>
#include <stdexcept>

#include "platform/text/gbk.h"
#include "plugins/shared/caption_exports.h"
#include "plugins/shared/handler_guard.h"

using namespace caption_plugin;

namespace {

// What the fake dialog does in its modal run.
enum class Act { Cancel, Generate, Produce, Throw };

// Shared by all tests in the process; those that create dialogs bring it back to 0 before they
// end.
int dialogsAlive = 0;

class FakeDialog : public CaptionDialog {
public:
    explicit FakeDialog(Act run) : run_(run) { ++dialogsAlive; }
    ~FakeDialog() override { --dialogsAlive; }
    void setParams(const common::PicCaptionParams& params) override { params_ = params; }
    void runModal() override {
        if (run_ == Act::Throw) throw std::runtime_error("handler failed");
        if (run_ != Act::Cancel) ready_ = true;
        // Set even for Cancel, where ready_ stays false, so that a result copied without a
        // generated caption would show up as 7.
        result_.startFrame = 7;
        if (run_ == Act::Produce) result_.produced = 1;
    }
    bool captionReady() const override { return ready_; }
    const common::PicCaptionResult& result() const override { return result_; }

    common::PicCaptionParams params_{};

private:
    Act run_;
    bool ready_ = false;
    common::PicCaptionResult result_{};
};

class Exports : public ::testing::Test {
protected:
    // The lambda captures `run` by value because it is called from getCaption, after this function
    // has returned.
    CaptionExports exportsFor(Act run) {
        return CaptionExports(platform::text::utf8ToGbk("卡拉OK字幕"), "author",
                              [run] { return std::make_unique<FakeDialog>(run); });
    }
    common::PicCaptionParams params_{40, 0, 400000, 4000000000, 12000000, 30};
};

}  // namespace

TEST_F(Exports, PluginInfoRefusesBadRecordsAndFillsGoodOnes) {
    CaptionExports exports = exportsFor(Act::Cancel);
    EXPECT_EQ(exports.getPluginInfo(nullptr), 1);
    // The accepted size is 520; its two neighbours show that the test is for equality and not for
    // a minimum. Version 77 marks a record that was left alone.
    for (int size : {519, 521, 0}) {
        common::PicPluginInfo info{};
        info.size = size;
        info.version = 77;
        EXPECT_EQ(exports.getPluginInfo(&info), 1) << size;
        EXPECT_EQ(info.version, 77);
    }
    common::PicPluginInfo info{};
    // Filling the title with 'x' first makes any byte the export fails to clear visible to the
    // loop below, which starts after the 10 GBK bytes of the title.
    std::memset(info.title, 'x', sizeof info.title);
    info.size = 520;
    EXPECT_EQ(exports.getPluginInfo(&info), 0);
    EXPECT_EQ(info.version, 1);
    EXPECT_EQ(platform::text::gbkToUtf8(common::pluginTitle(info)), "卡拉OK字幕");
    EXPECT_EQ(common::pluginAuthor(info), "author");
    for (std::size_t i = common::pluginTitle(info).size(); i < sizeof info.title; ++i)
        ASSERT_EQ(info.title[i], 0) << i;  // zero-padded to the end
}

TEST_F(Exports, CaptionRefusalsAndAnswersWithoutADialog) {
    struct Case {
        common::PicCaptionParams params;
        int answer;
    };
    const Case cases[] = {
        {{0, 0, -1, -1, -1, 0}, 1},            // the host's record for no frame
        {{0, 0, 400000, 100, 100, 0}, 1},      // size 0 whatever the rest
        {{40, 0, -1, -1, -1, 0}, 1},           // all three times -1
        {{40, 0, -1, 4000000, 120000, 3}, 0},  // only the frame time: nothing to do
        {{40, 0, 0, 4000000, 120000, 3}, 0},   // frame time 0
        {{40, 0, -5, 4000000, 120000, 3}, 0},
    };
    for (const Case& c : cases) {
        // Act::Produce is the run that would change the result most, so an untouched startFrame
        // and a null dialog together show that none was run.
        CaptionExports exports = exportsFor(Act::Produce);
        common::PicCaptionResult result{};
        result.startFrame = 99;
        EXPECT_EQ(exports.getCaption(&c.params, &result), c.answer);
        EXPECT_EQ(result.startFrame, 99);  // untouched
        EXPECT_EQ(exports.dialog(), nullptr);
        EXPECT_EQ(exports.closeForm(), 1);  // nothing to free
    }
    CaptionExports exports = exportsFor(Act::Produce);
    common::PicCaptionResult result{};
    EXPECT_EQ(exports.getCaption(nullptr, &result), 1);
    EXPECT_EQ(exports.getCaption(&params_, nullptr), 1);
    EXPECT_EQ(dialogsAlive, 0);
}

TEST_F(Exports, TheResultIsCopiedOnlyWhenACaptionWasGenerated) {
    struct Case {
        Act run;
        std::int32_t startFrame;
        std::uint8_t produced;
    };
    const Case cases[] = {
        {Act::Cancel, 99, 0},   // untouched
        {Act::Generate, 7, 0},  // generated, then cancelled: copied, not produced
        {Act::Produce, 7, 1},
    };
    // A cancelled run also answers 0: the answer reports that the call worked, and the produced
    // byte reports whether there is a caption.
    for (const Case& c : cases) {
        CaptionExports exports = exportsFor(c.run);
        common::PicCaptionResult result{};
        result.startFrame = 99;
        ASSERT_EQ(exports.getCaption(&params_, &result), 0);
        EXPECT_EQ(result.startFrame, c.startFrame);
        EXPECT_EQ(result.produced, c.produced);
        // An assertion that ends the test, since the next line dereferences the pointer. The frame
        // number 30 read through it comes from the fixture's params_ and shows that they reached
        // the dialog.
        ASSERT_NE(exports.dialog(), nullptr);  // kept until the host closes it
        EXPECT_EQ(static_cast<FakeDialog*>(exports.dialog())->params_.currentFrame, 30);
        EXPECT_EQ(exports.closeForm(), 0);
        EXPECT_EQ(dialogsAlive, 0);  // freed at once
        EXPECT_EQ(exports.closeForm(), 1);
    }
}

TEST_F(Exports, AFailedDialogIsFreedBeforeTheExportAnswers) {
    CaptionExports exports = exportsFor(Act::Throw);
    common::PicCaptionResult result{};
    EXPECT_EQ(exports.getCaption(&params_, &result), 1);
    // Counted while `exports` still lives and before closeForm, so it is getCaption itself that
    // must have freed the dialog.
    EXPECT_EQ(dialogsAlive, 0);
    EXPECT_EQ(exports.closeForm(), 1);
}

TEST(HandlerGuard, AnExceptionClosesTheDialogAndComesOutAfterTheLoop) {
    QDialog dialog;
    HandlerGuard guard(&dialog);
    int ran = 0;
    // The zero timer fires once exec() runs its event loop, so the handlers run inside the modal
    // loop as real ones do. Rejecting before exec() would not end the loop.
    QTimer::singleShot(0, &dialog, [&] {
        guard.run([&] { ++ran; });
        guard.run([&]() { throw std::runtime_error("bad"); });
        guard.run([&] { ++ran; });  // no handler after a failure
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // Only the first handler counts: the second throws and the third is skipped. The stored
    // exception comes out when rethrowIfFailed is called, after exec() has returned.
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(guard.failed());
    EXPECT_THROW(guard.rethrowIfFailed(), std::runtime_error);
}
