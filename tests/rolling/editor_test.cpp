// Pellucor in the editor, as a user makes a rolling caption: the plug-in is
// listed, a caption that rolls in from the right, stays and fades out over
// a band is made and stored, and with live display on every frame of the
// clip shows the record the stream holds for it, read from its pixels.

#include <QCheckBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <cstring>

#include "editor/document/document_session.h"
#include "editor/main_window.h"
#include "editor/media/main_media.h"
#include "platform/media/player.h"
#include "rolling_test_support.h"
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

// A double-click on a row of the grid as the mouse makes it: press,
// release, and the second press that is the double-click.
void doubleClickRow(QTableWidget* grid, int row) {
    QWidget* view = grid->viewport();
    const QPointF at = grid->visualRect(grid->model()->index(row, 0)).center();
    const QPointF global = view->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), static_cast<std::size_t>(a.width()) * 3) != 0)
            return false;
    return true;
}

class PellucorInEditor : public PluginInEditor {
protected:
    PellucorInEditor() : PluginInEditor(PELLUCOR_PLUGIN_PATH) {}
    void seekFrame(TMain& main, int frame) {
        main.FilterGraph->seek(std::int64_t{frame} * main.media.FrameTime);
    }
};

}  // namespace

TEST_F(PellucorInEditor, ACaptionMadeInTheEditorRollsOverTheClipOnItsFrames) {
    LastFrame renderer;  // outlives the window, which holds it
    TMain main;
    ASSERT_EQ(main.DLL->rowCount(), 1);
    EXPECT_EQ(main.DLL->item(0, 0)->text(), QStringLiteral("单行滚动字幕"));
    EXPECT_EQ(main.DLL->item(0, 2)->text(), QStringLiteral("Pellucor.so"));

    ASSERT_NO_FATAL_FAILURE(openClipAndNewDocument(main));
    for (int i = 0; i < 5; ++i) main.BT_QJFrame->click();

    // From the right at 120 pixels a frame to (20, 205), three frames
    // there, then the fade, over a band through the whole run.
    ModalScript script;
    script.add(onForm([](QWidget* w) {
        w->findChild<QPlainTextEdit*>("TiTleString")->setPlainText("滚动字幕 Pellucor");
        const auto set = [w](const char* name, int value) {
            w->findChild<QSpinBox*>(name)->setValue(value);
        };
        set("RunPixelValue", 120);
        set("X_Value", 20);
        set("Y_Value", 205);
        set("Time_Value", 3);
        w->findChild<QRadioButton*>("BandAlways")->click();
        w->findChild<QRadioButton*>("Constant")->click();
        set("BX_Value", 0);
        set("BY_Value", 200);
        set("BWidth_Value", 352);
        set("BHeight_Value", 40);
    }));
    script.add(click("Effect", true));
    script.add(acceptFontDialog());
    script.add(click("btn_ok"));
    script.start();
    doubleClickRow(main.DLL, 0);
    ASSERT_TRUE(script.finished());
    ASSERT_TRUE(dialogs.boxes().empty()) << dialogs.boxes().front().text;

    // ceil((352 - 20 + 1) / 120) = 3 records rolling in, 3 staying, 10 fading.
    ASSERT_EQ(main.TiT_Edit->rowCount(), 1);
    EXPECT_EQ(main.TiT_Edit->item(0, 1)->text(), QStringLiteral("5"));
    EXPECT_EQ(main.TiT_Edit->item(0, 2)->text(), QStringLiteral("16"));
    const QString listing = main.CaptionEdit->toPlainText();
    EXPECT_TRUE(listing.contains(QStringLiteral("Name = 单行滚动字幕"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("TiTle = 滚动字幕 Pellucor")));

    // The stored stream, read back from the picture store.
    const document::TitleDocument& doc = main.documentSession().document();
    const std::vector<document::IndexEntry> entries = doc.entries();
    ASSERT_EQ(entries.size(), 1u);
    const document::TitleIndexRecord index = entries[0].record;
    common::FileStreamBytes stored;
    ASSERT_TRUE(stored.openWindow(doc.pictureFd(), index.pictureOffset, index.pictureSize));
    const common::PictureStreamReader reader(stored);
    std::vector<common::PicFrameRecord> records;
    ASSERT_TRUE(reader.readRecords(records));
    ASSERT_EQ(records.size(), 16u);
    EXPECT_EQ(records[0].x, 352);
    EXPECT_EQ(records[2].x, 20);
    EXPECT_EQ(records[2].type, 'E');
    EXPECT_EQ(records.back().alpha, 10);

    // The clip's own frames, then the same frames with live display on: each
    // frame of the title is its own frame with its record drawn in.
    main.FilterGraph->player().setVideoRenderer(&renderer);
    std::vector<Bitmap> plain;
    for (int f = 0; f < 25; ++f) {
        seekFrame(main, f);
        plain.push_back(renderer.last());
        ASSERT_EQ(plain.back().width(), 352) << f;
    }
    main.Follow_TiTle->trigger();
    for (int f = 0; f < 25; ++f) {
        seekFrame(main, f);
        Bitmap expected = plain[static_cast<std::size_t>(f)];
        if (f >= 5 && f < 21) rolling_test::drawRecord(reader, records[f - 5], expected);
        EXPECT_TRUE(samePixels(renderer.last(), expected)) << "frame " << f;
        // Staying, the caption and the band are there to see.
        if (f >= 7 && f < 10) {
            EXPECT_FALSE(samePixels(expected, plain[static_cast<std::size_t>(f)])) << f;
        }
    }
    main.Follow_TiTle->trigger();
    main.FilterGraph->player().setVideoRenderer(nullptr);
}
