// OK in the editor, as a user runs it: a clip, a new document, a double
// click on OK in the plug-in grid, lyrics and a frame-parameter file read,
// both appearances rendered, OK; then live display, and on every frame of
// the title each character shows the colour its timing gives it.

#include <QAction>
#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>
#include <fstream>
#include <memory>

#include "editor/document/karaoke_frame_file.h"
#include "editor/main_window.h"
#include "editor/media/media_graph.h"
#include "platform/gdi/canvas.h"
#include "platform/media/player.h"
#include "platform/text/gbk.h"
#include "plugins/engine/aa_font.h"
#include "support/last_frame.h"
#include "support/modal_script.h"
#include "support/plugin_in_editor.h"

namespace {

using platform::gdi::Bitmap;
using test_support::acceptFontDialog;
using test_support::click;
using test_support::LastFrame;
using test_support::ModalScript;
using test_support::onForm;

// The lyric 卡拉OK: its characters' start and end frames.
struct Sung {
    const char* character;
    int start, end;
};
const Sung kLyric[] = {{"卡", 10, 14}, {"拉", 14, 18}, {"O", 18, 20}, {"K", 20, 23}};

class EditorRun : public PluginInEditor {
protected:
    EditorRun() : PluginInEditor(OK_PLUGIN_PATH) {}
    void SetUp() override {
        PluginInEditor::SetUp();
        std::ofstream(folder() / "song.txt", std::ios::binary)
            << platform::text::utf8ToGbk("卡拉OK\r\n");
        auto table = std::make_unique<timing::KaraokeFrameTable>();
        *table = {};
        for (const Sung& s : kLyric) {
            const std::string c = platform::text::utf8ToGbk(s.character);
            timing::KaraokeFrameRecord& r = table->slot(++table->count);
            r = {1,
                 table->count,
                 static_cast<std::uint8_t>(c.size()),
                 static_cast<std::uint8_t>(c[0]),
                 static_cast<std::uint8_t>(c.size() == 2 ? c[1] : 0),
                 0,
                 s.start,
                 s.end};
        }
        ASSERT_TRUE(timing::writeKaraokeFrameFile(folder() / "song.fra", *table));
    }

    // The characters' widths as the plug-in measures them: 黑体 at 22
    // points, no effects, the highest quality.
    static std::vector<int> characterWidths() {
        Bitmap glyph(1, 1, platform::gdi::PixelFormat::Bgr24);
        platform::gdi::Canvas canvas;
        canvas.bitmap = &glyph;
        canvas.font.logical.faceName = platform::text::utf8ToGbk("黑体");
        canvas.font.logical.charset = platform::gdi::kGb2312Charset;
        canvas.font.setSizePoints(22);
        engine::TAAFontEx font(&canvas);
        font.SetQuality(engine::aqHigh);
        std::vector<int> widths;
        for (const Sung& s : kLyric)
            widths.push_back(font.TextWidth(platform::text::utf8ToGbk(s.character)));
        return widths;
    }
};

// Red (the unsung font) and blue (the sung one) pixels of some columns of
// the caption's rows.
struct Colours {
    int red = 0, blue = 0;
};
Colours coloursIn(const Bitmap& frame, int firstColumn, int columns, int top, int rows) {
    Colours c;
    for (int y = top; y < top + rows && y < frame.height(); ++y)
        for (int x = firstColumn; x < firstColumn + columns && x < frame.width(); ++x) {
            const std::uint8_t* p = frame.row(y) + 3 * x;  // blue, green, red
            if (p[2] > 150 && p[1] < 90 && p[0] < 90) ++c.red;
            if (p[0] > 150 && p[1] < 90 && p[2] < 90) ++c.blue;
        }
    return c;
}

}  // namespace

TEST_F(EditorRun, EachCharacterChangesColourOnItsOwnFrames) {
    LastFrame shown;  // outlives the window, which holds it
    TMain main;
    ASSERT_NO_FATAL_FAILURE(openClipAndNewDocument(main));

    ModalScript script;
    dialogs.answerFile((folder() / "song.txt").string());
    dialogs.answerFile((folder() / "song.fra").string());
    script.add(click("ReadText"));
    script.add(click("ReadFrame"));
    script.add(
        onForm([](QWidget* w) { w->findChild<QListWidget*>("SingWord")->setCurrentRow(0); }));
    script.add(click("Effect", true));
    script.add(acceptFontDialog());
    script.add(click("EndEffect", true));
    script.add(acceptFontDialog());
    script.add(click("btn_ok"));
    script.start();
    main.DLLDblClick();
    ASSERT_TRUE(script.finished());
    ASSERT_EQ(main.TiT_Edit->rowCount(), 1)
        << (dialogs.boxes().empty() ? "" : dialogs.boxes()[0].text);
    EXPECT_EQ(main.TiT_Edit->item(0, 1)->text(), QStringLiteral("10"));
    EXPECT_EQ(main.TiT_Edit->item(0, 2)->text(), QStringLiteral("13"));

    main.Follow_TiTle->trigger();
    main.FilterGraph->player().setVideoRenderer(&shown);
    const std::vector<int> widths = characterWidths();
    int total = 0;
    for (int w : widths) total += w;
    const int x0 = (352 - total) / 2, y0 = 230, rows = 29;
    for (int frame = 9; frame <= 24; ++frame) {
        main.FilterGraph->seek(std::int64_t{frame} * main.media.FrameTime);
        const Bitmap picture = shown.last();
        ASSERT_FALSE(picture.empty());
        int x = x0;
        for (std::size_t k = 0; k < widths.size(); ++k) {
            const Colours c = coloursIn(picture, x, widths[k], y0, rows);
            const std::string where =
                "frame " + std::to_string(frame) + ", character " + std::to_string(k + 1);
            if (frame < 10 || frame > 22) {
                EXPECT_EQ(c.red + c.blue, 0) << where;  // no title
            } else if (frame < kLyric[k].start) {
                EXPECT_GT(c.red, 0) << where;
                EXPECT_EQ(c.blue, 0) << where;
            } else if (frame >= kLyric[k].end - 1) {
                // Its last wipe frame shows it whole.
                EXPECT_GT(c.blue, 0) << where;
                EXPECT_EQ(c.red, 0) << where;
            } else {
                EXPECT_GT(c.blue, 0) << where;  // half way
                EXPECT_GT(c.red, 0) << where;
            }
            x += widths[k];
        }
    }
    main.FilterGraph->player().setVideoRenderer(nullptr);
}
