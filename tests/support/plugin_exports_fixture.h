#pragma once

// A caption plug-in library through dlopen, as the editor runs it: a
// fixture with the editor's frame and a script of clicks on the plug-in's
// modal windows, and the checks that every plug-in's exports pass alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/handover_files.h"
#include "common/picture_stream.h"
#include "common/plugin_call.h"
#include "common/plugin_exports.h"
#include "platform/module/module.h"
#include "platform/text/gbk.h"
#include "platform/ui/scripted_dialogs.h"
#include "tests/support/host_frame.h"
#include "tests/support/modal_script.h"
#include "tests/support/plugin_folder.h"

namespace test_support {

class PluginExportsTest : public ::testing::Test {
protected:
    // The library at `library`; the test's files in a folder named after
    // `folderPrefix`.  The frame is 720 x 576 of grey 60.
    PluginExportsTest(const char* library, const char* folderPrefix)
        : library_(library), folderGuard_(folderPrefix) {
        frame_.make(720, 576, 60);
        params_ = frame_.params();
        info_.size = 520;
    }

    // One run as the host makes it, the script going.
    common::PluginRun run() {
        script_.start();
        return common::runCaptionPlugin(library_, info_, params_, result_);
    }

    // The script so far, then Cancel: the dialog's result comes back with
    // nothing produced and no stream is left.
    void expectCancelHandsBackANotProducedResult() {
        script_.add(click("btn_Cancel"));
        result_.startFrame = 99;
        const common::PluginRun r = run();
        EXPECT_TRUE(script_.finished());
        EXPECT_FALSE(r.captionFailed || r.closeFailed);
        EXPECT_FALSE(r.produced);
        EXPECT_EQ(result_.produced, 0);
        EXPECT_EQ(result_.startFrame, 0);  // copied from the dialog
        EXPECT_FALSE(std::filesystem::exists(common::handover::streamFile()));
    }

    const char* library_;
    PluginFolder folderGuard_;
    std::filesystem::path folder_ = folderGuard_.path();
    platform::ui::ScriptedDialogs dialogs_;
    HostFrame frame_;
    common::PicPluginInfo info_{};
    common::PicCaptionParams params_{};
    common::PicCaptionResult result_{};
    ModalScript script_;
};

// The listing scan finds a plug-in of version 1 with this title and an
// author, built as DLL/<fileName>.
inline void expectPluginWithTitle(const char* library, const char* titleUtf8,
                                  const char* fileName) {
    common::PicPluginInfo info{};
    info.size = 520;
    ASSERT_TRUE(common::probeCaptionPlugin(library, info));
    EXPECT_EQ(info.version, 1);
    EXPECT_EQ(platform::text::gbkToUtf8(common::pluginTitle(info)), titleUtf8);
    EXPECT_FALSE(common::pluginAuthor(info).empty());
    EXPECT_EQ(std::filesystem::path(library).filename(), fileName);
    EXPECT_EQ(std::filesystem::path(library).parent_path().filename(), "DLL");
}

// Every refusal answers 1 (or 0 for a frame time of 0 or less) at once:
// no dialog is made and the caller's record stays as it was.
inline void expectRefusalsWithoutADialog(const char* library, platform::gdi::HBITMAP frame) {
    common::CaptionPluginLibrary plugin;
    ASSERT_TRUE(plugin.load(library));
    for (int size : {519, 521}) {
        common::PicPluginInfo info{};
        info.size = size;
        info.version = 77;
        EXPECT_EQ(plugin.getPluginInfo(info), 1);
        EXPECT_EQ(info.version, 77);
    }
    platform::module::Library raw;
    ASSERT_TRUE(raw.load(library));
    auto* getInfo = raw.function<common::GetPluginInfoFunction>(common::kGetPluginInfoName);
    auto* getCaption = raw.function<common::GetCaptionFunction>(common::kGetCaptionName);
    ASSERT_TRUE(getInfo && getCaption);
    EXPECT_EQ(getInfo(nullptr), 1);
    common::PicCaptionResult untouched{};
    EXPECT_EQ(getCaption(nullptr, &untouched), 1);

    struct Case {
        common::PicCaptionParams params;
        int answer;
    };
    const Case cases[] = {
        {{0, 0, -1, -1, -1, 0}, 1},
        {{40, frame, -1, -1, -1, 0}, 1},
        {{40, frame, -1, 4000000, 120000, 3}, 0},
        {{40, frame, 0, 4000000, 120000, 3}, 0},
    };
    for (const Case& c : cases) {
        common::PicCaptionResult result{};
        result.startFrame = 99;
        EXPECT_EQ(plugin.getCaption(c.params, result), c.answer);
        EXPECT_EQ(result.startFrame, 99);
        EXPECT_EQ(plugin.closeForm(), 1);  // no dialog was made
    }
}

// The records of the stream a produced result hands over: the hand-over
// file, one record for each of its frames.
inline void readHandedOverStream(const common::PicCaptionResult& result,
                                 std::vector<common::PicFrameRecord>& records) {
    ASSERT_EQ(common::picturePathOf(result), common::handover::streamFile());
    common::FileStreamBytes bytes;
    ASSERT_TRUE(bytes.open(common::picturePathOf(result)));
    ASSERT_TRUE(common::PictureStreamReader(bytes).readRecords(records));
    EXPECT_EQ(records.size(), static_cast<std::size_t>(result.totalFrames));
}

}  // namespace test_support
