// A song's batch in the editor, as a user makes it: a clip and a new
// document, OK from the plug-in grid, a frame-parameter file read, the
// style files generated and the batch run from the dialog; the editor
// stores every caption as its own title, in order, shown live over the
// clip.  A batch after one that stopped half way imports only its own items.

#include <QAction>
#include <QRadioButton>
#include <QTableWidget>
#include <cstring>
#include <memory>

#include "common/handover_files.h"
#include "editor/main_window.h"
#include "editor/media/media_graph.h"
#include "karaoke/style_test_support.h"
#include "platform/media/player.h"
#include "support/last_frame.h"
#include "support/modal_script.h"
#include "support/plugin_in_editor.h"

namespace {

using platform::gdi::Bitmap;
using test_support::click;
using test_support::LastFrame;
using test_support::ModalScript;
using test_support::onForm;

// Pixels of the unsung (red) or sung (blue) caption in rows top..bottom.
int captionPixels(const Bitmap& frame, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom && y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const std::uint8_t* p = frame.row(y) + 3 * x;  // blue, green, red
            if ((p[2] > 150 && p[1] < 90 && p[0] < 90) || (p[0] > 150 && p[1] < 90 && p[2] < 90))
                ++n;
        }
    return n;
}

// A single-row caption of `textUtf8` from `begin`, every character wiped
// over `wipe` frames from `begin` on, as a style file holds it.
karaoke::KaraokeStyle captionStyle(const char* textUtf8, int begin, int wipe) {
    karaoke::KaraokeStyle s;
    std::strcpy(s.fonts.faceName, karaoke_test::gbk("黑体").c_str());
    s.fonts.pointSize = 22;
    s.fonts.textColour = platform::gdi::rgb(255, 0, 0);
    s.fonts.sungTextColour = platform::gdi::rgb(0, 0, 255);
    const int count = karaoke::splitIntoSlots(karaoke_test::gbk(textUtf8), s.caption.chars, 1, 1);
    for (int k = 0; k < count; ++k) s.caption.chars[k].wipeFrames = wipe;
    s.caption.count = count;
    s.caption.beginFrame = s.caption.firstGo = begin;
    s.caption.timeFrame = count * wipe;
    s.caption.y = 230;
    s.caption.rowMode = 1;
    return s;
}

class BatchImport : public PluginInEditor {
protected:
    BatchImport() : PluginInEditor(OK_PLUGIN_PATH) {}
    void SetUp() override {
        PluginInEditor::SetUp();
        window = std::make_unique<TMain>();
        ASSERT_NO_FATAL_FAILURE(openClipAndNewDocument(*window));
    }
    void TearDown() override {
        window.reset();
        PluginInEditor::TearDown();
    }

    // Runs OK from the grid with `script`; the texts of the boxes shown.
    std::vector<std::string> runPlugin(ModalScript& script) {
        dialogs.clear();
        script.start();
        window->DLLDblClick();
        EXPECT_TRUE(script.finished());
        std::vector<std::string> texts;
        for (const auto& box : dialogs.boxes()) texts.push_back(box.text);
        return texts;
    }

    // The document's titles, start and total frames, in the grid's order.
    std::vector<std::pair<int, int>> titles() const {
        std::vector<std::pair<int, int>> out;
        for (int row = 0; row < window->TiT_Edit->rowCount(); ++row)
            out.emplace_back(window->TiT_Edit->item(row, 1)->text().toInt(),
                             window->TiT_Edit->item(row, 2)->text().toInt());
        return out;
    }

    LastFrame picture;  // outlives the window, which holds it
    std::unique_ptr<TMain> window;
};

}  // namespace

TEST_F(BatchImport, ASongsBatchBecomesItsTitlesInOrderShownLive) {
    // Five lines, two characters each, sung one after another: three
    // captions (lines 1-3, 3-5, 5) within the clip's 50 frames.
    const std::filesystem::path fra = folder() / "song.fra";
    karaoke_test::writeSong(fra, {{1, "一二", 4, 2},
                                  {2, "三四", 9, 2},
                                  {3, "五六", 14, 2},
                                  {4, "七八", 19, 2},
                                  {5, "九十", 24, 2}});
    dialogs.answerFile(fra.string());
    dialogs.answerFile((folder() / "song.KCT").string());
    dialogs.answerFile((folder() / "song1.KCT").string());
    ModalScript script;
    script.add(onForm([](QWidget* w) {
        EXPECT_FALSE(w->findChild<QWidget*>("ZalvoCreate")->isEnabled());
        EXPECT_TRUE(w->findChild<QWidget*>("WriteTiTle")->isEnabled());
        w->findChild<QRadioButton*>("RowDouble")->click();
    }));
    script.add(click("ReadFrame"));
    script.add(click("ZalvoCreate"));
    script.add(click("WriteTiTle"));
    const std::vector<std::string> shown = runPlugin(script);

    const std::vector<karaoke::KaraokeStyle> series = karaoke_test::readSeries(folder(), "song");
    ASSERT_EQ(series.size(), 3u);
    std::vector<std::pair<int, int>> expected;
    for (const karaoke::KaraokeStyle& s : series) {
        const karaoke::KaraokeCaptionBlock& b = s.caption;
        const int end = b.tTimeFrame > 0 && karaoke_test::rowsOf(s).find('2') != std::string::npos
                            ? b.tBeginFrame + b.tTimeFrame
                            : b.beginFrame + b.timeFrame;
        expected.emplace_back(b.beginFrame, end - b.beginFrame);
    }
    ASSERT_EQ(titles(), expected) << (shown.empty() ? "" : shown.back());
    EXPECT_TRUE(std::filesystem::is_empty(folder() / "temp"));

    // Live: nothing before the first caption, a caption inside each title.
    TMain& main = *window;
    main.Follow_TiTle->trigger();
    main.FilterGraph->player().setVideoRenderer(&picture);
    const auto pixelsAt = [&](int frame) {
        main.FilterGraph->seek(std::int64_t{frame} * main.media.FrameTime);
        return captionPixels(picture.last(), 200, 288);
    };
    EXPECT_EQ(pixelsAt(expected[0].first - 1), 0);
    for (const auto& [start, total] : expected) {
        if (start + 1 < 50) {
            EXPECT_GT(pixelsAt(start + 1), 0) << start;
        }
    }
    main.FilterGraph->player().setVideoRenderer(nullptr);
}

TEST_F(BatchImport, ABatchAfterOneThatStoppedImportsOnlyItsOwnItems) {
    for (int n = 1; n <= 4; ++n)
        ASSERT_TRUE(karaoke::writeStyleFile(folder() / ("first" + std::to_string(n) + ".KCT"),
                                            captionStyle("卡拉", 5 + 10 * n, 2)));
    std::filesystem::resize_file(folder() / "first4.KCT", 1000);
    dialogs.answerFile((folder() / "first1.KCT").string());
    ModalScript first;
    first.add(click("WriteTiTle"));
    first.add(click("btn_Cancel"));  // the batch stopped; the dialog is still open
    const std::vector<std::string> stopped = runPlugin(first);
    ASSERT_FALSE(stopped.empty());
    EXPECT_EQ(stopped.back(), "第4个卡拉OK字幕没有生成，自动生成字幕已停止！");
    EXPECT_TRUE(titles().empty());

    for (int n = 1; n <= 2; ++n)
        ASSERT_TRUE(karaoke::writeStyleFile(folder() / ("second" + std::to_string(n) + ".KCT"),
                                            captionStyle("OK", 30 + 6 * n, 2)));
    dialogs.answerFile((folder() / "second1.KCT").string());
    ModalScript second;
    second.add(click("WriteTiTle"));
    runPlugin(second);
    EXPECT_EQ(titles(), (std::vector<std::pair<int, int>>{{36, 4}, {42, 4}}));
}
