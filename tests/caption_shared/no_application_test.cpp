// Without the host's application object no dialog can run: the caption
// export refuses instead of making one.

#include <gtest/gtest.h>

#include <QApplication>

#include "plugins/shared/caption_exports.h"

namespace {

// A complete dialog, so the factory below could well succeed: made stays 0 because it was never
// called, not because construction failed.
class NeverMade : public caption_plugin::CaptionDialog {
public:
    void setParams(const common::PicCaptionParams&) override {}
    void runModal() override {}
    bool captionReady() const override { return true; }
    const common::PicCaptionResult& result() const override { return result_; }

private:
    common::PicCaptionResult result_{};
};

}  // namespace

TEST(NoApplication, TheCaptionExportRefusesWithoutMakingADialog) {
    // The premise of the test: with an application object alive, the later checks would say
    // nothing about the refusal.
    ASSERT_EQ(qApp, nullptr);
    int made = 0;
    caption_plugin::CaptionExports exports("t", "a", [&] {
        ++made;
        return std::make_unique<NeverMade>();
    });
    const common::PicCaptionParams params{40, 0, 400000, 4000000000, 0, 0};
    common::PicCaptionResult result{};
    EXPECT_EQ(exports.getCaption(&params, &result), 1);
    EXPECT_EQ(made, 0);
    // closeForm answers 1 although no dialog exists to close.
    EXPECT_EQ(exports.closeForm(), 1);
}
