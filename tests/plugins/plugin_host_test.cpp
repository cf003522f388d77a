// The plug-in host through the fake plug-in: the listing scan, the checks
// before a run, the records the plug-in receives, every failure, and what a
// produced title, logo or batch does to the document.
#include <dlfcn.h>

#include <QCoreApplication>

#include "common/handover_files.h"
#include "editor/plugins/plugin_folder.h"
#include "platform/text/gbk.h"
#include "platform/ui/message_hook.h"
#include "plugins/plugin_host_fixture.h"

namespace plugins_tests {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
// The order of a complete run. A log that stops earlier shows which call ended the run.
const Strings kWholeRun{"PICGetPluginInfo", "PICGetCaption", "PICCloseForm"};

using PluginFolder = PluginHostTest;

TEST_F(PluginFolder, ListsEveryLibraryThatAnswersZeroInNameOrder) {
    common::PicPluginInfo info{};
    info.size = common::kPluginInfoSize;
    // The fixture has already installed this one; without it the folder exists but is empty.
    fs::remove(folder() / "DLL" / "Fake.so");
    EXPECT_TRUE(plugins::SearchDLL(folder() / "DLL", info).empty());
    // A folder that does not exist gives an empty list, the same as an empty one.
    EXPECT_TRUE(plugins::SearchDLL(folder() / "missing", info).empty());

    set("VELLUMINAR_FAKE_PLUGIN_TITLE", "卡拉OK字幕");
    install("FakeCaption.so", "b.so");
    install("FakeCaption.so", "A.SO");      // the suffix in any case
    install("FakeNoInfo.so", "c.so");       // no PICGetPluginInfo: no plug-in
    install("FakeCaption.so", "d.so.txt");  // not a library name
    // The name fits but a directory is no library, just as f.so below has the name without the
    // contents.
    fs::create_directory(folder() / "DLL" / "e.so");
    std::ofstream(folder() / "DLL" / "f.so") << "not a library";
    const auto listed = plugins::SearchDLL(folder() / "DLL", info);
    // Seven entries match or nearly match, and two remain. Both names start with a different
    // letter, so the order A.SO, b.so shows that the list is sorted and not in directory order.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].fileName, "A.SO");
    EXPECT_EQ(listed[1].fileName, "b.so");
    // Title and author are handed over as GBK bytes and need converting before they are compared
    // with UTF-8 text.
    EXPECT_EQ(platform::text::gbkToUtf8(listed[0].title), "卡拉OK字幕");
    EXPECT_EQ(platform::text::gbkToUtf8(listed[0].author), "测试");
    // One call for each listed library and none from the two scans before, which found nothing to
    // load.
    EXPECT_EQ(log(), (Strings{"PICGetPluginInfo", "PICGetPluginInfo"}));

    set("VELLUMINAR_FAKE_PLUGIN_INFO", "1");
    // Any library here that has the export now answers 1, and a nonzero answer keeps it off the
    // list.
    EXPECT_TRUE(plugins::SearchDLL(folder() / "DLL", info).empty());
}

// The document and live display checks come first and leave the player alone. The frame checks
// need a grabbed picture, so by then the player has been paused and live display disarmed once.
TEST_F(PluginHostTest, ChecksBeforeARunStopItWithTheirMessages) {
    struct Case {
        const char* name;
        bool named, hostFrame, live, grab, emptyFrame;
        const char* text;
        bool paused;
    } cases[] = {
        {"no document", false, false, false, true, false,
         "请【建立字幕文件】或【打开字幕文件】再双击添加字幕！", false},
        {"no document, host frame", false, true, false, true, false,
         "请用[无模式字幕下]的子菜单[建立字幕文件]或[打开字幕文件]再双击添加字幕！", false},
        {"live display", true, false, true, true, false, "请关闭 【实时字幕功能】 再双击添加字幕！",
         false},
        {"empty frame", true, false, false, true, true,
         "截取图片象素为0，请播放一下任然出现该问题请换解码器或将该视频文件生成AVS脚本文件来制作"
         "字幕！",
         true},
        {"grabbing off", true, false, false, false, false,
         "没有截取当前图片，不能制作字幕！请勾选【同步取图】菜单项", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // Assigns fresh values to the window the host already knows, which sets the counters back
        // without building a new host.
        window = RecordingWindow();
        if (c.named)
            document.setNamed(folder() / "film");
        else
            document.forget();
        media.HostFrameMode = c.hostFrame;
        window.live = c.live;
        media.GrabFrames = c.grab;
        // A width of 0 is enough to make the bitmap empty, whatever its height.
        frame->bitmap.reset(c.emptyFrame ? 0 : 8, 8, platform::gdi::PixelFormat::Bgr24);
        liveGrab->bitmap.reset(c.emptyFrame ? 0 : 8, 8, platform::gdi::PixelFormat::Bgr24);
        host->DLLDblClick("Fake.so");
        EXPECT_EQ(texts(), Strings{c.text});
        EXPECT_EQ(window.pauses, c.paused ? 1 : 0);
        EXPECT_EQ(window.disarms, c.paused ? 1 : 0);
        // Nothing was called, and a run stopped by a check is not remembered for the rerun button
        // either.
        EXPECT_TRUE(log().empty());
        EXPECT_EQ(host->lastPlugin(), "");
    }
}

TEST_F(PluginHostTest, ThePluginGetsTheCurrentFrameAndAClearedProducedByte) {
    // The position is 12150000; divided by 400000 that is 30.375, hence frame 30.
    window.position = 30 * 400000 + 150000;  // rounds to frame 30
    // A marker byte in the live grab; finding it in the frame bitmap later proves that the pixels
    // were carried over.
    liveGrab->bitmap.row(5)[7] = 99;
    produce("title:30:4");
    host->DLLDblClick("Fake.so");
    ASSERT_EQ(log(false).size(), 3u);
    EXPECT_EQ(log(false)[1],
              "PICGetCaption size=40 frame=64x48 frameTime=400000 duration=40000000 "
              "position=12150000 currentFrame=30 produced=0");
    EXPECT_EQ(media.CurrentFrame, 30);
    EXPECT_EQ(frame->bitmap.row(5)[7], 99);  // the live grab, copied
    // The plug-in receives a handle and not a pointer. Looking the handle up must lead to the very
    // bitmap the fixture shares with the host.
    EXPECT_EQ(platform::gdi::handles::find(host->params().frame), frame);
    EXPECT_EQ(titles(), (std::vector<Range>{{30, 4}}));
    EXPECT_EQ(window.titlePages, 1);
    EXPECT_EQ(window.refreshes, 1);
    EXPECT_EQ(host->lastPlugin(), "Fake.so");
    EXPECT_TRUE(window.rerun);
    EXPECT_FALSE(fs::exists(temp("user@example.com")));

    // No medium: the no-frame parameters, which the plug-in refuses.
    clearLog();
    dialogs.clear();
    // Without a seekable medium the plug-in is still called, but with size 0, no frame and -1 for
    // the times. The fake plug-in answers with an error, which gives the usual message.
    window.seekable = false;
    host->DLLDblClick("Fake.so");
    EXPECT_EQ(log(false)[1],
              "PICGetCaption size=0 frame=none frameTime=-1 duration=-1 position=-1 "
              "currentFrame=0 produced=0");
    EXPECT_EQ(texts(), Strings{"调用插件出错"});
}

TEST_F(PluginHostTest, HostFrameModeOffersTheHostsFrameAsTenThousandFrames) {
    // There is no medium to take times from, so each frame counts as 10 units: the duration 100000
    // is 10000 frames, and frame 1234 sits at position 12340.
    media.HostFrameMode = true;
    media.CurrentFrame = 1234;
    frame->bitmap.reset(720, 576, platform::gdi::PixelFormat::Bgr24);
    produce("title:1234:2");
    host->DLLDblClick("Fake.so");
    EXPECT_EQ(log(false)[1],
              "PICGetCaption size=40 frame=720x576 frameTime=10 duration=100000 "
              "position=12340 currentFrame=1234 produced=0");
    EXPECT_EQ(titles(), (std::vector<Range>{{1234, 2}}));

    // The rerun offers the host's frame too, and a cancelled one stores nothing.
    clearLog();
    produce("cancel");
    host->DOTiTleClick();
    EXPECT_EQ(log(false)[1],
              "PICGetCaption size=40 frame=720x576 frameTime=10 duration=100000 "
              "position=12340 currentFrame=1234 produced=0");
    // Still the one title from the first run.
    EXPECT_EQ(titles(), (std::vector<Range>{{1234, 2}}));
}

// A failing info call is reported and the run continues to a stored title. A failing caption call
// ends the run before PICCloseForm, and a failing close call comes after all three but still keeps
// the title out. A missing export counts as the same failure as a nonzero answer.
TEST_F(PluginHostTest, EveryFailingCallHasItsMessageAndOnlyTheInfoFailureGoesOn) {
    install("FakeNoInfo.so", "NoInfo.so");
    install("FakeNoCaption.so", "NoCaption.so");
    install("FakeNoClose.so", "NoClose.so");
    struct Case {
        const char* library;
        const char* info;
        const char* caption;
        const char* close;
        Strings calls;
        Strings texts;
        bool stored;
    } cases[] = {
        {"Fake.so", "1", "0", "0", kWholeRun, {"向插件传递参数出错"}, true},
        {"Fake.so", "0", "1", "0", {"PICGetPluginInfo", "PICGetCaption"}, {"调用插件出错"}, false},
        {"Fake.so", "0", "0", "1", kWholeRun, {"关闭插件窗口出错"}, false},
        {"NoInfo.so",
         "0",
         "0",
         "0",
         {"PICGetCaption", "PICCloseForm"},
         {"向插件传递参数出错"},
         true},
        {"NoCaption.so", "0", "0", "0", {"PICGetPluginInfo"}, {"调用插件出错"}, false},
        {"NoClose.so",
         "0",
         "0",
         "0",
         {"PICGetPluginInfo", "PICGetCaption"},
         {"关闭插件窗口出错"},
         false},
        {"Missing.so", "0", "0", "0", {}, {}, false},  // cannot be loaded: nothing at all
    };
    int frameAt = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        clearLog();
        dialogs.clear();
        set("VELLUMINAR_FAKE_PLUGIN_INFO", c.info);
        set("VELLUMINAR_FAKE_PLUGIN_CAPTION", c.caption);
        set("VELLUMINAR_FAKE_PLUGIN_CLOSE", c.close);
        // Each case gets a start ten frames on, for example 10 to 11 and then 20 to 21. Titles
        // stored by earlier cases can therefore never cause an overlap message here.
        frameAt += 10;
        produce("title:" + std::to_string(frameAt) + ":2");
        // Titles add up over the cases, so the count is compared with the one before and not with
        // a fixed number.
        const auto before = titles().size();
        host->DLLDblClick(c.library);
        EXPECT_EQ(log(), c.calls);
        EXPECT_EQ(texts(), c.texts);
        EXPECT_EQ(titles().size(), before + (c.stored ? 1 : 0));
        EXPECT_EQ(host->lastPlugin(), c.library);  // remembered once the library was attempted
    }
}

TEST_F(PluginHostTest, TheDialogRunsOnThisThreadWithSpaceIgnoredAndLeavesNothingQueued) {
    int spaceHookCalls = 0;
    // Stands in for the main window's hook. It must stay silent while the plug-in's dialog is up
    // and be in force again afterwards.
    auto previous = platform::ui::setMessageHook([&](const platform::ui::Message&) {
        ++spaceHookCalls;
        return true;
    });
    // Sends the posted events for real, where the plain recording window just counts. Events
    // queued by the plug-in thus run their code while the library is still loaded.
    struct DeliveringWindow : RecordingWindow {
        void deliverPluginEvents() override {
            ++deliveries;
            QCoreApplication::sendPostedEvents();
        }
    } delivering;
    // A new host is needed because the fixture's one was built with the other window.
    host = std::make_unique<plugins::PluginHost>(media, document, delivering, liveGrab, frame);
    set("VELLUMINAR_FAKE_PLUGIN_DIALOG", "1");
    produce("title:5:1");
    // One run succeeds and one fails in the caption call; the hook has to come back on both ways
    // out.
    for (const char* caption : {"0", "1"}) {
        SCOPED_TRACE(caption);
        clearLog();
        set("VELLUMINAR_FAKE_PLUGIN_CAPTION", caption);
        host->DLLDblClick("Fake.so");
        if (caption[0] == '0') {
            const Strings lines = log(false);
            // The info and caption calls, the dialog's own line, the close call and the queued
            // event.
            ASSERT_EQ(lines.size(), 5u);
            EXPECT_EQ(lines[2], "dialog thread=ui space=ignored");
            EXPECT_EQ(lines[3], "PICCloseForm");
            EXPECT_EQ(lines[4], "queued");  // delivered before the library went
        }
        // The hook that was installed is back.
        EXPECT_TRUE(platform::ui::runMessageHook({platform::ui::Message::Kind::KeyUp,
                                                  platform::ui::kVirtualKeySpace,
                                                  platform::ui::kKeyReleaseBit, false}));
    }
    // One call from each runMessageHook above. A higher count would mean that a space pressed in
    // the dialog had got through to this hook.
    EXPECT_EQ(spaceHookCalls, 2);
    // Events are delivered after the failing run as well.
    EXPECT_EQ(delivering.deliveries, 2);
    // Unloaded, yet its code stays mapped for whatever the toolkit still holds.
    void* still = dlopen((folder() / "DLL" / "Fake.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD finds just what is already mapped, so a handle proves that the code is still
    // there.
    EXPECT_NE(still, nullptr);
    if (still) dlclose(still);
    // The hook refers to the local counter, so the earlier one is put back before the test
    // returns.
    platform::ui::setMessageHook(std::move(previous));
}

TEST_F(PluginHostTest, ACancelledRunStoresNothingAndASecondOneReimportsNothing) {
    produce("title:10:3");
    host->DLLDblClick("Fake.so");
    ASSERT_EQ(titles().size(), 1u);
    // The value 1 left here is what makes the next part worth testing: a host that did not clear
    // it would take a cancelled run for a finished one and store the title again.
    EXPECT_EQ(host->result().produced, 1);  // the record persists between runs
    // Cancelling twice in a row checks that the first cancelled run leaves nothing for the second
    // to pick up. The third run ends without a produced title in another way.
    for (const char* what : {"cancel", "cancel", "unproduced"}) {
        SCOPED_TRACE(what);
        produce(what);
        host->DOTiTleClick();
        EXPECT_EQ(host->result().produced, 0);
        EXPECT_EQ(titles(), (std::vector<Range>{{10, 3}}));
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(PluginHostTest, ResultsThatCannotBeTrustedAreRefused) {
    // Inside the sandbox but not in temp/, so it can be checked afterwards whether the file was
    // moved.
    const fs::path outside = folder() / "elsewhere.PIC";
    fs::create_directory(folder() / "temp" / "sub");
    // The link itself lies in temp/ while its target does not, so comparing the path text alone
    // would let it pass.
    fs::create_symlink(outside, temp("link.PIC"));
    struct Case {
        std::string what;
        // Two kinds of refusal follow. The frame range must not be negative or overflow:
        // 2147483000 + 1000 is 353 above the largest 32-bit value, 2147483647. The picture must
        // lie directly in temp/, which rules out a subfolder and a link leading elsewhere.
        const char* text;
    } cases[] = {
        {"title:-5:3", "插件返回的字幕帧数无效，字幕没有加入！"},
        {"title:2147483000:1000", "插件返回的字幕帧数无效，字幕没有加入！"},
        {"foreign:" + outside.string(), "插件返回的字幕图片不在temp文件夹中，字幕没有加入！"},
        {"foreign:" + temp("sub/x.PIC").string(),
         "插件返回的字幕图片不在temp文件夹中，字幕没有加入！"},
        {"foreign:" + temp("link.PIC").string(),
         "插件返回的字幕图片不在temp文件夹中，字幕没有加入！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        produce(c.what);
        host->DLLDblClick("Fake.so");
        EXPECT_EQ(texts(), Strings{c.text});
        EXPECT_TRUE(titles().empty());
    }
    // The refused file is still in its place.
    EXPECT_TRUE(fs::exists(outside));  // never moved into the store
}

TEST_F(PluginHostTest, ALogoAndAnOverlappingTitle) {
    produce("logo");
    host->DLLDblClick("Fake.so");
    // A logo becomes a file beside the document and adds no title row.
    EXPECT_TRUE(fs::exists(folder() / "film.Log"));
    EXPECT_TRUE(titles().empty());

    produce("title:100:10");
    host->DOTiTleClick();
    // The first title covers frames 100 to 109, so this one shares exactly its last frame. The
    // overlap is refused with a message and the existing title stays as it was.
    produce("title:109:5");
    host->DOTiTleClick();
    EXPECT_EQ(texts(), Strings{"该字幕遮盖已有的字幕！"});
    EXPECT_EQ(titles(), (std::vector<Range>{{100, 10}}));
}

// Problems with an item's result are of two kinds. An item whose result file is missing, short or
// marked as not produced is passed over without a message, and the batch goes on. An overlap or a
// bad range is reported and ends the batch, with the items before it kept.
TEST_F(PluginHostTest, ABatchStoresItsItemsUntilOneIsRefused) {
    struct Case {
        const char* name;
        std::vector<Range> existing;
        std::string batch;
        std::string fault;
        // In "item 2 overlaps", 40:2 covers frames 40 and 41 while the existing title begins at
        // 41; 60:1 would fit but is no longer reached. In "item 1 overlaps", 10:5 runs over frame
        // 12, so nothing is stored at all.
        std::vector<Range> stored;  // besides the existing ones
        Strings texts;
    } cases[] = {
        {"all", {}, "10:5,40:2,60:1", "", {{10, 5}, {40, 2}, {60, 1}}, {}},
        {"item 2 overlaps", {{41, 3}}, "10:5,40:2,60:1", "", {{10, 5}}, {"该字幕遮盖已有的字幕！"}},
        {"item 1 overlaps", {{12, 1}}, "10:5,40:2", "", {}, {"该字幕遮盖已有的字幕！"}},
        {"item 2 has no result file", {}, "10:5,40:2,60:1", "missing:2", {{10, 5}, {60, 1}}, {}},
        {"item 2's result file is short", {}, "10:5,40:2,60:1", "short:2", {{10, 5}, {60, 1}}, {}},
        {"item 2 was not produced", {}, "10:5,40:2,60:1", "unproduced:2", {{10, 5}, {60, 1}}, {}},
        {"item 2 has a bad range",
         {},
         "10:5,-4:2,60:1",
         "",
         {{10, 5}},
         {"插件返回的字幕帧数无效，字幕没有加入！"}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.forget();
        // Each round uses a document name of its own, film1, film2 and so on, so the files stored
        // by one case do not meet those of the next.
        document.setNamed(folder() / ("film" + std::to_string(++round)));
        // The existing titles are made by ordinary runs, so they go through the same store step as
        // the batch.
        for (const Range& r : c.existing) {
            produce("title:" + std::to_string(r.start) + ":" + std::to_string(r.total));
            host->DLLDblClick("Fake.so");
        }
        dialogs.clear();
        set("VELLUMINAR_FAKE_PLUGIN_BATCH_FAULT", c.fault);
        produce("batch:" + c.batch);
        host->DLLDblClick("Fake.so");
        std::vector<Range> expected = c.existing;
        expected.insert(expected.end(), c.stored.begin(), c.stored.end());
        // The document lists its titles by start frame, not by the time they were added: an
        // existing title at 41 comes after a batch item at 10.
        std::sort(expected.begin(), expected.end(),
                  [](const Range& a, const Range& b) { return a.start < b.start; });
        EXPECT_EQ(titles(), expected);
        EXPECT_EQ(texts(), c.texts);
        // A batch that went through without a message must leave temp/ empty, passed-over items
        // included. For a batch stopped by a refusal the folder is not examined.
        if (c.texts.empty()) {
            for (const auto& entry : fs::directory_iterator(folder() / "temp"))
                ADD_FAILURE() << "left in temp/: " << entry.path().filename();
        }
    }
}

TEST_F(PluginHostTest, NumberedFilesOfAnEarlierBatchAreNeverImported) {
    // An earlier, longer batch stopped at item 2: its item 3 and a stream of
    // its item 2 are still in temp/.
    common::PicCaptionResult stale{};
    // A complete and valid looking record. If it were read, it would show up as a title at frame
    // 500.
    stale.produced = 1;
    stale.startFrame = 500;
    stale.totalFrames = 1;
    ASSERT_TRUE(common::setPicturePath(stale, temp("3user@example.com")));
    fs::copy_file(FAKE_PLUGIN_PATH, temp("3user@example.com"));  // any bytes will do
    // Number 3 directly follows the two items of the new batch, so a host that continued for as
    // long as files exist would import it.
    ASSERT_TRUE(common::handover::writeResultFile(temp("3.$mm"), stale));
    // A second leftover with a two-digit number, separated from the others by a gap.
    ASSERT_TRUE(common::handover::writeResultFile(temp("12.$mm"), stale));
    std::ofstream(temp("user@example.com")) << "stale";

    produce("batch:10:5,40:2");
    host->DLLDblClick("Fake.so");
    EXPECT_EQ(titles(), (std::vector<Range>{{10, 5}, {40, 2}}));
    EXPECT_TRUE(dialogs.boxes().empty());
    // The leftovers are gone too, not merely passed over.
    EXPECT_TRUE(fs::is_empty(folder() / "temp"));
}

TEST_F(PluginHostTest, TheRerunButtonRepeatsTheLastPlugin) {
    // With no plug-in remembered the button does nothing, not even pause the player.
    host->DOTiTleClick();  // nothing remembered yet
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(window.pauses, 0);

    produce("title:5:1");
    host->DLLDblClick("Fake.so");
    produce("title:8:1");
    // 3200000 units at 400000 a frame is frame 8, matching the title produced below.
    window.position = 8 * 400000;
    host->DOTiTleClick();
    EXPECT_EQ(titles(), (std::vector<Range>{{5, 1}, {8, 1}}));
    // One pause for the double-click and one for the rerun; the first, empty rerun added none.
    EXPECT_EQ(window.pauses, 2);
    EXPECT_EQ(window.disarms, 2);
    EXPECT_EQ(media.CurrentFrame, 8);

    // It checks no document and no live display: the store step reports.
    document.forget();
    produce("title:20:1");
    dialogs.clear();
    // The plug-in was still called here, unlike a double-click without a document, which stops
    // before the call with a different message.
    host->DOTiTleClick();
    EXPECT_EQ(texts(), Strings{"没有建立字幕文件"});
}

}  // namespace
}  // namespace plugins_tests
