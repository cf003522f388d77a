#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>

#include "engine_test_support.h"
#include "platform/ui/scripted_dialogs.h"
#include "plugins/engine/choosers.h"
#include "plugins/engine/colour_swatch.h"
#include "plugins/engine/font_chooser.h"
#include "plugins/engine/font_dialog.h"
#include "plugins/engine/font_dlg.h"
#include "plugins/engine/preview_label.h"

using namespace engine;
using platform::gdi::rgb;

namespace {

QApplication& app() {
    // Qt keeps references to argc and argv for as long as the application object lives, so both
    // are static.
    static int argc = 1;
    static char name[] = "engine_tests";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object in a process. The static runs this choice once: it creates
    // the object, or holds null when one already exists and the return line then fetches that one.
    static QApplication* instance =
        QApplication::instance() ? nullptr : new QApplication(argc, argv);
    return instance ? *instance : *static_cast<QApplication*>(QApplication::instance());
}

// Colour and font dialogs answered from queues; an empty queue cancels.
class ScriptedChoosers : public Choosers {
public:
    // Installs itself for its own lifetime and puts the former choosers back on destruction, so
    // nested instances have to end in reverse order.
    ScriptedChoosers() : previous_(setChoosers(this)) {}
    ~ScriptedChoosers() override { setChoosers(previous_); }
    std::optional<platform::gdi::Color> chooseColor(QWidget*,
                                                    platform::gdi::Color initial) override {
        // Recorded before the queue is looked at, so a cancelled dialog leaves a trace too. An
        // empty list means that no colour dialog was opened.
        colourStarts.push_back(initial);
        if (colours.empty()) return std::nullopt;
        auto c = colours.front();
        colours.pop_front();
        return c;
    }
    std::optional<platform::gdi::Font> chooseFont(QWidget*,
                                                  const platform::gdi::Font& initial) override {
        fontStarts.push_back(initial);
        // Throws even when a font is queued, to act as a chooser that fails in the middle of a
        // button handler.
        if (failFonts) throw std::bad_alloc();
        if (fonts.empty()) return std::nullopt;
        auto f = fonts.front();
        fonts.pop_front();
        return f;
    }
    std::deque<platform::gdi::Color> colours;
    std::deque<platform::gdi::Font> fonts;
    std::vector<platform::gdi::Color> colourStarts;
    std::vector<platform::gdi::Font> fontStarts;
    bool failFonts = false;

private:
    Choosers* previous_;
};

// Runs `act` on the form once Execute shows it.
void whenShown(TAAFontDialog& dialog, std::function<void(TAAFontDlg&)> act) {
    // The callbacks run after this function has returned, so they hold `act` by value.
    dialog.OnShow = [act](TAAFontDialog& d) {
        TAAFontDlg* form = d.Form();
        // A zero timer puts the action into the event loop, so it runs after OnShow has returned.
        // With the form as context object, Qt drops the call if the form is destroyed first.
        QTimer::singleShot(0, form, [form, act] { act(*form); });
    };
}

platform::gdi::Font heiFont() {
    platform::gdi::Font f;
    f.logical.faceName = engine_test::gbk("黑体");
    f.logical.height = -30;
    f.color = rgb(10, 20, 30);
    return f;
}

class FontDialogTest : public ::testing::Test {
protected:
    // Widgets cannot be created before the application object exists.
    void SetUp() override { app(); }
};

}  // namespace

TEST_F(FontDialogTest, TheFormShowsItsCaptionSizeAndPreviewText) {
    TAAFontDlg form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("平滑特效字体设置"));
    EXPECT_EQ(form.size(), QSize(750, 265));
    EXPECT_EQ(form.Preview->Caption(), QStringLiteral("字幕编辑"));
    EXPECT_EQ(form.Preview->Font().logical.height, -19);
    EXPECT_EQ(form.btnOK->text(), QStringLiteral("确定(&O)"));
    EXPECT_TRUE(form.btnOK->isDefault());
    EXPECT_EQ(form.seAngle->minimum(), -360);
    EXPECT_EQ(form.seOffsetX->maximum(), 20);
    EXPECT_EQ(form.seNoise->maximum(), 255);
    for (const char* name :
         {"gbShadow", "cbShadow", "spShadow", "seShadowBlur", "rbCenterToTB", "rbNormal",
          "btnOpenPic", "seSpray", "cbVertMirror", "seWidth", "btnColor", "btnCancel"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
    form.resize(300, 60);
    form.Preview->resize(300, 60);
    const QImage shown = form.Preview->Render();
    const QRgb face = form.Preview->palette().color(QPalette::Button).rgb();
    int inked = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) inked += shown.pixel(x, y) != face;
    EXPECT_GT(inked, 100) << "the preview draws its text";
    // Centred both ways, at full quality (full coverage gives the font's own
    // colour exactly), with the face showing between the strokes.
    const platform::gdi::Color colour = form.Preview->Font().color;
    const QRgb ink = qRgb(platform::gdi::redOf(colour), platform::gdi::greenOf(colour),
                          platform::gdi::blueOf(colour));
    // The box starts inverted, so the first inked pixel sets all four edges.
    int left = shown.width(), right = -1, top = shown.height(), bottom = -1, exact = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == face) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
            exact += shown.pixel(x, y) == ink;
        }
    // Centred ink has edges that add up to the width less one: in 300 columns, ink from 100 to 199
    // gives 299. A tolerance of 4 on the sum allows the text to sit two pixels off centre.
    EXPECT_NEAR(left + right, shown.width() - 1, 4);
    EXPECT_NEAR(top + bottom, shown.height() - 1, 4);
    EXPECT_GT(exact, 20);
    // Counts bare pixels inside the ink's box. A solid block could be centred and in the right
    // colour too, but would leave no gaps.
    int gaps = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) gaps += shown.pixel(x, y) == face;
    EXPECT_GT(gaps, 100);
    // The preview draws with its own effect.
    TAAShadow& shadow = form.Preview->Effect().Shadow();
    shadow.SetEnabled(true);
    shadow.SetColor(rgb(255, 0, 0));
    shadow.SetAlpha(100);
    const QImage shadowed = form.Preview->Render();
    int red = 0;
    for (int y = 0; y < shadowed.height(); ++y)
        for (int x = 0; x < shadowed.width(); ++x) {
            const QRgb p = shadowed.pixel(x, y);
            // Red has to lead both other channels by more than 60, so a grey pixel, whose channels
            // are equal, is never counted.
            red += qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60;
        }
    EXPECT_GT(red, 20);
}

TEST_F(FontDialogTest, APreviewFontTooLargeToRenderShowsTheBareLabel) {
    TAAFontDlg form;
    form.Preview->resize(200, 50);
    platform::gdi::Font huge = heiFont();
    huge.logical.height = -40000;
    form.SetPreviewFont(huge);
    // Declared outside the macro because the assignment inside it sits in a block of its own, and
    // the pixels are needed afterwards.
    QImage shown;
    ASSERT_NO_THROW(shown = form.Preview->Render());
    const QRgb face = form.Preview->palette().color(QPalette::Button).rgb();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) ASSERT_EQ(shown.pixel(x, y), face);
    form.Preview->repaint();  // the paint event itself goes through
}

TEST_F(FontDialogTest, EffectToControlsAndBack) {
    TAAEffect e;
    e.Shadow().SetEnabled(true);
    e.Shadow().SetColor(0x112233);
    e.Shadow().SetBlur(11);
    e.Shadow().SetAlpha(22);
    e.Shadow().SetOffsetX(-5);
    e.Shadow().SetOffsetY(7);
    // The gradient and the texture stay switched off while their values are set: SetEffect has to
    // show the values of a disabled setting too, not just grey its group.
    e.Gradual().SetStyle(gsCenterToTB);
    e.Gradual().SetStartColor(0x0000FF);
    e.Gradual().SetEndColor(0x00AA00);
    e.Texture().SetMode(tmCenter);
    e.SetBlur(3);
    e.SetAlpha(44);
    e.SetAngle(-90);
    e.SetNoise(200);
    e.SetSpray(9);
    e.SetHorzMirror(true);
    e.Path().SetEnabled(true);
    e.Path().SetWidth(6);
    e.Path().SetColor(0x00FF00);

    TAAFontDlg form;
    form.SetEffect(e);
    EXPECT_TRUE(form.cbShadow->isChecked());
    EXPECT_EQ(form.spShadow->Colour(), 0x112233u);
    EXPECT_EQ(form.seShadowBlur->value(), 11);
    EXPECT_EQ(form.seShadowAlpha->value(), 22);
    EXPECT_EQ(form.seOffsetX->value(), -5);
    EXPECT_EQ(form.seOffsetY->value(), 7);
    EXPECT_TRUE(form.rbCenterToTB->isChecked());
    EXPECT_EQ(form.spStartColor->Colour(), 0x0000FFu);
    EXPECT_EQ(form.spEndColor->Colour(), 0x00AA00u);
    EXPECT_EQ(form.seBlur->value(), 3);
    EXPECT_EQ(form.seAlpha->value(), 44);
    EXPECT_EQ(form.seSpray->value(), 9);
    EXPECT_EQ(form.spPath->Colour(), 0x00FF00u);
    EXPECT_TRUE(form.rbCenter->isChecked());
    EXPECT_EQ(form.seAngle->value(), -90);
    EXPECT_EQ(form.seNoise->value(), 200);
    EXPECT_TRUE(form.cbHorzMirror->isChecked());
    EXPECT_FALSE(form.cbVertMirror->isChecked());
    EXPECT_EQ(form.seWidth->value(), 6);
    // The gradient is off: its group is greyed, the check box itself is not.
    EXPECT_FALSE(form.rbLeftToRight->isEnabled());
    EXPECT_FALSE(form.spStartColor->isEnabled());
    EXPECT_TRUE(form.cbGradual->isEnabled());
    EXPECT_TRUE(form.seShadowBlur->isEnabled());

    // Controls into the effect: each change copies everything.
    form.seAlpha->setValue(60);
    EXPECT_EQ(form.Effect().Alpha(), 60);
    EXPECT_EQ(form.Effect().Shadow().OffsetX(), -5);
    // The position in this array is the style's enum value, so the order has to follow
    // TGradualStyle.
    QRadioButton* const styles[] = {form.rbLeftToRight, form.rbRightToLeft, form.rbTopToBottom,
                                    form.rbBottomToTop, form.rbCenterToLR,  form.rbCenterToTB};
    // Starts away from 5, the style already checked, because setting a checked button again emits
    // no toggle and would test nothing. No step repeats the one before it.
    for (int style : {1, 5, 0, 4, 2, 3}) {
        // Works while the group is greyed: disabling a button stops the user's clicks, not
        // setChecked from code.
        styles[style]->setChecked(true);
        EXPECT_EQ(form.Effect().Gradual().Style(), style);
    }
    QRadioButton* const modes[] = {form.rbTile, form.rbStretched, form.rbCenter, form.rbNormal};
    // The same scheme for the texture modes: rbCenter, index 2, is checked at first, so the loop
    // begins with 3.
    for (int mode : {3, 0, 2, 1}) {
        modes[mode]->setChecked(true);
        EXPECT_EQ(form.Effect().Texture().Mode(), mode);
    }
    form.cbOutline->setChecked(true);
    EXPECT_TRUE(form.Effect().Outline());
    form.cbVertMirror->setChecked(true);
    EXPECT_TRUE(form.Effect().VertMirror());
    EXPECT_TRUE(form.Effect().HorzMirror());
    form.seSpray->setValue(7);
    EXPECT_EQ(form.Effect().Spray(), 7);
    form.seBlur->setValue(12);
    EXPECT_EQ(form.Effect().Blur(), 12);
    form.seWidth->setValue(9);
    EXPECT_EQ(form.Effect().Path().Width(), 9);
    form.seOffsetY->setValue(-4);
    EXPECT_EQ(form.Effect().Shadow().OffsetY(), -4);
    form.cbGradual->setChecked(true);
    EXPECT_TRUE(form.Effect().Gradual().Enabled());
    EXPECT_TRUE(form.rbLeftToRight->isEnabled()) << "checking the box ungreys its group";
    form.cbPath->setChecked(false);
    EXPECT_FALSE(form.Effect().Path().Enabled());
    EXPECT_FALSE(form.seWidth->isEnabled());
}

TEST_F(FontDialogTest, SwatchesTakeAChosenColourOnTheLeftButtonOnly) {
    ScriptedChoosers choosers;
    TAAFontDlg form;
    form.cbShadow->setChecked(true);
    choosers.colours = {0xABCDEF, 0x123456};
    // The handler is called directly with the right button. It has to return before it opens a
    // dialog, which leaves both queued colours in place.
    form.spShadowMouseDown(form.spShadow, Qt::RightButton);
    EXPECT_TRUE(choosers.colourStarts.empty());
    // Emitting the signal also tests the connection from the swatch to the handler, which the
    // direct call above skips.
    emit form.spShadow->mouseDown(Qt::LeftButton);
    ASSERT_EQ(choosers.colourStarts.size(), 1u);
    // The dialog opens on the swatch's present colour, here the default shadow colour.
    EXPECT_EQ(choosers.colourStarts[0], 0x444444u);
    EXPECT_EQ(form.spShadow->Colour(), 0xABCDEFu);
    EXPECT_EQ(form.Effect().Shadow().GetColor(), 0xABCDEFu);
    // Each swatch saves into its own setting.
    choosers.colours = {0x010203, 0x040506};
    // The end swatch takes the first queued colour and the start swatch the second, so crossed
    // wiring would show as swapped values.
    emit form.spEndColor->mouseDown(Qt::LeftButton);
    emit form.spStartColor->mouseDown(Qt::LeftButton);
    EXPECT_EQ(form.Effect().Gradual().EndColor(), 0x010203u);
    EXPECT_EQ(form.Effect().Gradual().StartColor(), 0x040506u);
    // A cancelled colour dialog changes nothing.
    choosers.colours.clear();
    // With nothing queued the chooser returns no colour, and the path keeps its default 0.
    form.spShadowMouseDown(form.spPath, Qt::LeftButton);
    EXPECT_EQ(form.Effect().Path().GetColor(), 0u);
}

TEST_F(FontDialogTest, FontAndColourButtonsChangeThePreviewFont) {
    ScriptedChoosers choosers;
    TAAFontDlg form;
    choosers.fonts = {heiFont()};
    form.btnFont->click();
    EXPECT_EQ(form.PreviewFont().logical.height, -30);
    choosers.colours = {rgb(1, 2, 3)};
    form.btnColor->click();
    ASSERT_EQ(choosers.colourStarts.size(), 1u);
    // The colour dialog starts from the colour of the font chosen just before, so the two buttons
    // work on the same preview font.
    EXPECT_EQ(choosers.colourStarts[0], rgb(10, 20, 30));
    EXPECT_EQ(form.PreviewFont().color, rgb(1, 2, 3));
    // A new colour must leave the rest of the font alone.
    EXPECT_EQ(form.PreviewFont().logical.height, -30);
}

TEST_F(FontDialogTest, PicturesLoadIntoTheTextureAndABadFileKeepsTheOldOne) {
    // Takes over the file and message boxes for this test, so a load error can be counted and does
    // not wait for a click.
    platform::ui::ScriptedDialogs dialogs;
    const auto dir = std::filesystem::temp_directory_path();
    const auto good = dir / "velluminar_texture.png";
    const auto bad = dir / "velluminar_texture_bad.png";
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(QString::fromStdString(good.string())));
    {
        std::FILE* f = std::fopen(bad.c_str(), "wb");
        std::fputs("not a picture", f);
        std::fclose(f);
    }

    TAAFontDlg form;
    // click() does nothing on a disabled button, so no file dialog may be recorded.
    form.btnOpenPic->click();
    EXPECT_TRUE(dialogs.fileDialogs().empty()) << "greyed while the texture is off";
    form.cbTexture->setChecked(true);
    dialogs.answerFile(good.string());
    form.btnOpenPic->click();
    EXPECT_EQ(form.Effect().Texture().Picture().Width(), 4);
    dialogs.answerFile(bad.string());
    // Calls the slot itself. The load fails, the handler turns the error into one warning box, and
    // the picture of width 4 stays.
    form.btnOpenPicClick();
    EXPECT_EQ(form.Effect().Texture().Picture().Width(), 4);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].kind, platform::ui::BoxKind::Warning);
    // No file answer is queued, so the dialog counts as cancelled and adds neither a picture nor a
    // warning.
    form.btnOpenPicClick();  // cancelled
    EXPECT_EQ(form.Effect().Texture().Picture().Width(), 4);
    form.btnClearPic->click();
    EXPECT_TRUE(form.Effect().Texture().Picture().Empty());
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}

TEST_F(FontDialogTest, OkCopiesTheFormsEffectAndFont) {
    ScriptedChoosers choosers;
    TAAFontDialog dialog;
    dialog.SetFont(heiFont());
    int shown = 0, closed = 0;
    dialog.OnClose = [&](TAAFontDialog&) { ++closed; };
    // The action runs inside Execute, while this function waits, so capturing locals by reference
    // works.
    whenShown(dialog, [&](TAAFontDlg& form) {
        ++shown;
        EXPECT_EQ(form.PreviewFont().logical.height, -30);
        // Set while the shadow group is still greyed; the value has to survive until the box is
        // checked and OK is clicked.
        form.seShadowAlpha->setValue(12);
        form.cbShadow->setChecked(true);
        // Queues a default font and then changes its height in place, so -50 can come from this
        // choice alone.
        choosers.fonts = {platform::gdi::Font{}};
        choosers.fonts.front().logical.height = -50;
        form.btnFont->click();
        form.btnOK->click();
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 1);
    // The form exists just while Execute runs, so results have to be read from the dialog.
    EXPECT_EQ(dialog.Form(), nullptr);
    EXPECT_TRUE(dialog.Effect().Shadow().Enabled());
    EXPECT_EQ(dialog.Effect().Shadow().Alpha(), 12);
    EXPECT_EQ(dialog.Font().logical.height, -50);
}

TEST_F(FontDialogTest, CancelChangesNothing) {
    TAAFontDialog dialog;
    dialog.SetFont(heiFont());
    // 77 differs both from the default 100 and from the 5 typed in the form, so a reset and a
    // leaked edit can be told apart.
    dialog.Effect().SetAlpha(77);
    whenShown(dialog, [](TAAFontDlg& form) {
        form.seAlpha->setValue(5);
        form.cbPath->setChecked(true);
        form.btnCancel->click();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Effect().Alpha(), 77);
    EXPECT_FALSE(dialog.Effect().Path().Enabled());
    EXPECT_EQ(dialog.Font(), heiFont());
}

TEST_F(FontDialogTest, HiddenGroupsPassTheirSettingsThroughAndFixedFontsStay) {
    ScriptedChoosers choosers;
    TAAFontDialog dialog;
    dialog.SetFont(heiFont());
    dialog.ShowShadowGroup = false;
    dialog.ShowPathGroup = false;
    // Stops the font in both directions: the dialog's font is not shown in the preview, and the
    // preview's font is not copied back on OK.
    dialog.AllowChangeFont = false;
    // These settings belong to a hidden group, so the user cannot see them, but OK has to hand
    // them back unchanged.
    dialog.Effect().Shadow().SetEnabled(true);
    dialog.Effect().Shadow().SetOffsetX(-9);
    whenShown(dialog, [&](TAAFontDlg& form) {
        // isHidden looks at the widget's own hidden state and, unlike a test for visibility, does
        // not depend on its parents being on screen.
        EXPECT_TRUE(form.gbShadow->isHidden());
        EXPECT_TRUE(form.gbPath->isHidden());
        EXPECT_FALSE(form.gbOther->isHidden());
        EXPECT_FALSE(form.btnFont->isHidden());
        EXPECT_EQ(form.PreviewFont().logical.height, -19) << "the preview keeps its own font";
        choosers.fonts = {platform::gdi::Font{}};
        // The button stays usable and may change the preview. The last check shows that the
        // dialog's font does not follow.
        form.btnFont->click();
        form.seBlur->setValue(4);
        form.btnOK->click();
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Effect().Blur(), 4);
    EXPECT_TRUE(dialog.Effect().Shadow().Enabled());
    EXPECT_EQ(dialog.Effect().Shadow().OffsetX(), -9);
    EXPECT_EQ(dialog.Font(), heiFont());
}

TEST_F(FontDialogTest, AssignCopiesFontAndEffect) {
    TAAFontDialog a, b;
    a.SetFont(heiFont());
    a.Effect().Gradual().SetEnabled(true);
    b.Assign(a);
    EXPECT_EQ(b.Font(), heiFont());
    EXPECT_TRUE(b.Effect().Gradual().Enabled());
}

TEST_F(FontDialogTest, AnErrorInAHandlerIsShownAndGoesNoFurther) {
    platform::ui::ScriptedDialogs dialogs;
    ScriptedChoosers choosers;
    choosers.failFonts = true;
    TAAFontDlg form;
    // A copy taken before the click, to prove that a failed choice leaves the font as it was.
    const platform::gdi::Font before = form.PreviewFont();
    form.btnFont->click();  // would end the program if it reached Qt's event loop
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].kind, platform::ui::BoxKind::Warning);
    EXPECT_EQ(dialogs.boxes()[0].caption, "平滑特效字体设置");
    // A fixed wording for this error, since the text that bad_alloc itself returns depends on the
    // library.
    EXPECT_EQ(dialogs.boxes()[0].text, "Out of memory");
    EXPECT_EQ(form.PreviewFont(), before);
}

TEST_F(FontDialogTest, ShowsTheValueTheEffectClampedTo) {
    TAAFontDlg form;
    form.seSpray->setValue(150);  // the edit goes to 255, the spray to 100
    EXPECT_EQ(form.Effect().Spray(), 100);
    EXPECT_EQ(form.seSpray->value(), 100);
    // 200 passes unchanged because noise has a higher limit than spray: the control shows whatever
    // the effect stored, not a common maximum of 100.
    form.seNoise->setValue(200);
    EXPECT_EQ(form.Effect().Noise(), 200);
    EXPECT_EQ(form.seNoise->value(), 200);
    // An effect from a style file arrives clamped and shows as such.
    TAAEffect e;
    // The setters cut these to 100 before the form sees them, so SetEffect only has to show what
    // it is given.
    e.Path().SetWidth(5000);
    e.Shadow().SetAlpha(300);
    form.SetEffect(e);
    EXPECT_EQ(form.seWidth->value(), 100);
    EXPECT_EQ(form.seShadowAlpha->value(), 100);
}

TEST_F(FontDialogTest, TheChooserOffersTheFaceNamesOfAChineseDesktopFirst) {
    const QStringList names = ChooserFaceNames();
    ASSERT_GE(names.size(), 4);
    EXPECT_EQ(names.mid(0, 4), (QStringList{"宋体", "新宋体", "黑体", "楷体_GB2312"}));
    for (const char* face : {"仿宋_GB2312", "隶书", "幼圆", "微软雅黑", "华文楷体", "新细明体",
                             "標楷體", "Arial", "Times New Roman"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(face))) << face;
    // SimHei is the English name of 黑体, which is already in the list.
    EXPECT_FALSE(names.contains("SimHei")) << "one name per face";
    const auto stand = names.indexOf("WenQuanYi Zen Hei");
    EXPECT_GT(stand, names.indexOf("黑体")) << "the stand-ins come after the names";
    // A face that is both on the fixed list and installed must not appear twice.
    EXPECT_EQ(names.count("Arial"), 1);
}

TEST_F(FontDialogTest, TheChooserHandsBackTheNameTheUserPicked) {
    TFontChooser chooser;
    platform::gdi::Font hei = heiFont();
    // 30 pixels at 96 dots an inch are 30 * 72 / 96 = 22.5 points. Reading the height back from
    // the size box would round it, so an untouched size has to return the original height.
    hei.logical.height = -30;  // 22.5 points: no point size spells it
    hei.logical.weight = platform::gdi::kWeightBold;
    chooser.SetChosenFont(hei);
    ASSERT_NE(chooser.FaceList->currentItem(), nullptr);
    EXPECT_EQ(chooser.FaceList->currentItem()->text(), QStringLiteral("黑体"));
    EXPECT_TRUE(chooser.cbBold->isChecked());
    EXPECT_EQ(chooser.ChosenFont(), hei) << "OK without changes gives the same font back";

    // Rows match the indexes of ChooserFaceNames as long as no unlisted name has been put in
    // front, which holds here because 黑体 is listed.
    chooser.FaceList->setCurrentRow(
        static_cast<int>(ChooserFaceNames().indexOf(QStringLiteral("楷体_GB2312"))));
    chooser.SizeBox->setValue(36);
    chooser.cbItalic->setChecked(true);
    const platform::gdi::Font chosen = chooser.ChosenFont();
    EXPECT_EQ(chosen.logical.faceName, engine_test::gbk("楷体_GB2312"));
    // 36 points are 36 * 96 / 72 = 48 pixels, negative like the height handed in.
    EXPECT_EQ(chosen.logical.height, -48);
    EXPECT_TRUE(chosen.logical.italic);
    // Weight and colour were not touched, so they come from the font passed to SetChosenFont.
    EXPECT_EQ(chosen.logical.weight, platform::gdi::kWeightBold);
    EXPECT_EQ(chosen.color, hei.color);

    // A name the list lacks is kept, first in the list.
    platform::gdi::Font odd = heiFont();
    odd.logical.faceName = engine_test::gbk("方正舒体");
    chooser.SetChosenFont(odd);
    EXPECT_EQ(chooser.FaceList->item(0)->text(), QStringLiteral("方正舒体"));
    EXPECT_EQ(chooser.ChosenFont().logical.faceName, odd.logical.faceName);
}

TEST_F(FontDialogTest, OneVisitToTheChooserKeepsTheChineseFaceName) {
    // The font button with the chooser answering OK unchanged: 黑体 stays
    // 黑体 in the form and after the dialog, never the family standing in.
    class Unchanged : public Choosers {
    public:
        Unchanged() : previous_(setChoosers(this)) {}
        ~Unchanged() override { setChoosers(previous_); }
        std::optional<platform::gdi::Color> chooseColor(QWidget*, platform::gdi::Color) override {
            return std::nullopt;
        }
        std::optional<platform::gdi::Font> chooseFont(QWidget* parent,
                                                      const platform::gdi::Font& initial) override {
            // Uses the real chooser without running it: the font goes in and straight out again,
            // which equals OK without an edit.
            TFontChooser chooser(parent);
            chooser.SetChosenFont(initial);
            return chooser.ChosenFont();
        }

    private:
        Choosers* previous_;
    } choosers;
    TAAFontDialog dialog;
    platform::gdi::Font heavy = heiFont();
    // The chooser has just a check box for bold, so it must keep the exact weight while the box is
    // untouched and not write its own bold value.
    heavy.logical.weight = 800;  // bold, but not the chooser's own bold
    dialog.SetFont(heavy);
    whenShown(dialog, [](TAAFontDlg& form) {
        form.btnFont->click();
        form.btnOK->click();
    });
    ASSERT_TRUE(dialog.Execute());
    // Compares the whole font, so a change to the name, the height, the weight or the colour on
    // the way through chooser, form and dialog would fail here.
    EXPECT_EQ(dialog.Font(), heavy);
}
