/*
 * Drives the TForm1 window that turns a video into numbered BMP files, calling its handlers
 * directly and answering its dialogs from a script. A conversion goes from Preprocessing, which
 * fills a temporary AVI in the output folder, through Completing, where the frames are exported
 * from that file, and back to Idle. Answers are queued before the call that opens the dialog, and
 * the recorded boxes are read afterwards. Some tests skip preprocessing: they write the temporary
 * AVI themselves and call WMExport. Results are judged by the folder's contents, the pictures, the
 * box texts and the buttons.
 */
#include "tools/framedump/converter_form.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <set>

#include "platform/gdi/bmp_file.h"
#include "tests/fixtures/clip_generator.h"
#include "tests/media/clip_folder.h"
#include "tests/support/editor_fixture.h"
#include "tests/tools/avi_builder.h"
#include "tools/framedump/folder_form.h"

namespace fixtures {
// GoogleTest finds PrintTo through the argument's namespace, so both overloads have to stand in
// fixtures; elsewhere a failing parameter would be printed as raw bytes.
void PrintTo(const NamedClip& clip, std::ostream* out) { *out << clip.fileName; }
void PrintTo(const RealWorldClip& clip, std::ostream* out) { *out << clip.fileName; }
}  // namespace fixtures

namespace {

using platform::ui::BoxKind;

// The form is built together with the fixture, before SetUp fills out_, so the folder can reach it
// only later, through its edit fields.
class ConverterTest : public EditorSandbox {
protected:
    void SetUp() override {
        EditorSandbox::SetUp();
        // A subfolder keeps the output apart from clips that tests write into folder() itself, so
        // bmpFiles() does not count those.
        out_ = folder() / "frames";
        std::filesystem::create_directories(out_);
    }

    // Chooses the clip, the folder and the base name "f", and starts.
    void start(const std::filesystem::path& clip) {
        // The answer has to be waiting before the click, because Button1Click asks for the file
        // while it runs.
        dialogs.answerFile(clip.string());
        form.Button1Click();
        form.Edit1->setText(QString::fromStdString(out_.string() + "/"));
        form.Edit2->setText(QStringLiteral("f"));
        form.Button2Click();
    }
    // Idle is also the phase before a start, so after a refused start this returns true at once;
    // tests that need a running conversion check the phase first.
    bool waitUntilIdle() {
        return media_tests::processEventsUntil([&] { return form.phase() == TForm1::Phase::Idle; });
    }
    // Lists whatever lies in the folder, not just names ending in .bmp. An empty set therefore
    // also shows that no temporary file is left.
    std::set<std::string> bmpFiles() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out_))
            names.insert(entry.path().filename().string());
        return names;
    }
    bool buttonsEnabled() const {
        return form.Button1->isEnabled() && form.Button2->isEnabled() && form.Button3->isEnabled();
    }
    std::filesystem::path temp() const { return out_ / "$temp.avi"; }
    // Needs at least one recorded box, since it calls back() on the list.
    const platform::ui::ScriptedDialogs::Shown& lastBox() const { return dialogs.boxes().back(); }

    std::filesystem::path out_;
    TForm1 form;
};

class ConverterClipTest : public ConverterTest,
                          public ::testing::WithParamInterface<fixtures::NamedClip> {};

// Every frame of the clip becomes one BMP, named by its number, showing that
// frame: each once, in order, none added.
TEST_P(ConverterClipTest, WritesEveryFrameOnceInOrder) {
    const fixtures::NamedClip& clip = GetParam();
    start(media_tests::clipFolder() / clip.fileName);
    // No events have been processed yet, so this is the state Button2Click itself leaves; the rest
    // of the work happens while waitUntilIdle runs the event loop.
    ASSERT_EQ(form.phase(), TForm1::Phase::Preprocessing);
    EXPECT_FALSE(form.Button2->isEnabled());
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_FALSE(dialogs.boxes().empty());
    EXPECT_EQ(lastBox().kind, BoxKind::Information);
    EXPECT_EQ(lastBox().caption, "Stillmara");
    EXPECT_EQ(lastBox().text, "创建BMP完成！");
    EXPECT_EQ(dialogs.boxes().size(), 1u);

    const int frames = clip.recipe.frames;
    // The width comes from the last number, not from the count: 10 frames end at 9 and need one
    // digit, 11 frames end at 10 and need two.
    const std::size_t digits = std::to_string(frames - 1).size();
    EXPECT_EQ(static_cast<int>(bmpFiles().size()), frames);
    for (int n = 0; n < frames; ++n) {
        std::string number = std::to_string(n);
        // Pads on the left: with 250 frames digits is 3, and 7 becomes "007". The subtraction
        // cannot wrap below zero, because n is at most frames - 1.
        number.insert(0, digits - number.size(), '0');
        auto picture = platform::gdi::readBmp24(out_ / ("f" + number + ".bmp"));
        ASSERT_TRUE(picture) << "f" << number << ".bmp";
        EXPECT_EQ(picture->width(), clip.recipe.width);
        EXPECT_EQ(picture->height(), clip.recipe.height);
        // The number is read from the pixels, so a swapped or repeated frame is caught even when
        // the file names are right.
        EXPECT_EQ(fixtures::readFrameNumber(picture->view()), n) << "f" << number << ".bmp";
    }
    EXPECT_FALSE(std::filesystem::exists(temp()));
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(form.ProgressPanel1->value(), 100);
}

INSTANTIATE_TEST_SUITE_P(GeneratedClips, ConverterClipTest,
                         ::testing::ValuesIn(fixtures::standardClips()), [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores here, so
                             // "pal25.avi" becomes "pal25_avi". Two clips whose names differ only
                             // in punctuation would clash, and test names must be unique.
                             std::string name = info.param.fileName;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

class ConverterRealWorldTest : public ConverterTest,
                               public ::testing::WithParamInterface<fixtures::RealWorldClip> {};

// Files shaped like those of common encoders (packed B-frames, open groups,
// restarting time stamps, variable frame rates, damaged data): the BMP files
// are the frames a decoder gives from the start, each once and in order.
TEST_P(ConverterRealWorldTest, WritesTheFramesADecoderGivesInOrder) {
    const fixtures::RealWorldClip& clip = GetParam();
    const auto path = media_tests::clipFolder() / clip.fileName;
    start(path);
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(dialogs.boxes().size(), 1u) << clip.shape;
    // A clip that cannot be decoded must give the error box and leave the folder empty, temporary
    // file included.
    if (!clip.decodes) {
        EXPECT_EQ(lastBox().text, "打开该视频文件出错");
        EXPECT_TRUE(bmpFiles().empty());
        return;
    }
    EXPECT_EQ(lastBox().text, "创建BMP完成！") << clip.shape;
    const auto reference = fixtures::referenceFrames(path);
    // Also guards the size() - 1 below, which would wrap to a huge number for an empty list.
    ASSERT_FALSE(reference.empty());
    ASSERT_EQ(bmpFiles().size(), reference.size()) << clip.shape;
    const std::size_t digits = std::to_string(reference.size() - 1).size();
    for (std::size_t n = 0; n < reference.size(); ++n) {
        std::string number = std::to_string(n);
        number.insert(0, digits - number.size(), '0');
        auto picture = platform::gdi::readBmp24(out_ / ("f" + number + ".bmp"));
        ASSERT_TRUE(picture) << clip.shape << ": f" << number << ".bmp";
        // The expected value is the reference's number, not n: file names count positions from 0,
        // while the numbers drawn in the pictures may start later or have gaps.
        EXPECT_EQ(fixtures::readFrameNumber(picture->view()), reference[n].number)
            << clip.shape << ": f" << number << ".bmp";
    }
    EXPECT_FALSE(std::filesystem::exists(temp()));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ConverterRealWorldTest,
                         ::testing::ValuesIn(fixtures::realWorldClips()), [](const auto& info) {
                             std::string name = info.param.fileName;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_F(ConverterTest, TheFolderFormLeavesItsFolderEndingWithASlash) {
    form.Edit1->setText(QString::fromStdString(out_.string()));
    // The second round builds on the first, which leaves folder() with a slash in Edit1; the new
    // TForm2 must show it without the slash. Choosing "/" must then give "/" and not "//".
    for (const std::string& chosen : {folder().string(), std::string("/")}) {
        TForm2 folders(form.Edit1, &form);
        EXPECT_EQ(folders.windowTitle().toStdString(), "选择目录");
        EXPECT_EQ(folders.Label1->text().toStdString(),
                  chosen == "/" ? folder().string() : out_.string());
        folders.setDirectory(QString::fromStdString(chosen));
        folders.epBitmapButton1Click();
        EXPECT_EQ(form.Edit1->text().toStdString(), chosen == "/" ? "/" : chosen + "/");
    }
}

TEST_F(ConverterTest, FolderAndNameAreNeeded) {
    dialogs.answerFile((media_tests::clipFolder() / "pal25.avi").string());
    form.Button1Click();
    const std::string folder = out_.string() + "/";
    // A missing name, a missing folder and both missing. One box is expected even when both are
    // empty, and the clip chosen above serves all three clicks.
    for (auto [typedFolder, name] : {std::pair{folder, ""}, {"", "f"}, {"", ""}}) {
        // Drops the previous round's box, so that the count of one below belongs to this click.
        dialogs.clear();
        form.Edit1->setText(QString::fromStdString(typedFolder));
        form.Edit2->setText(QString::fromStdString(name));
        form.Button2Click();
        ASSERT_EQ(dialogs.boxes().size(), 1u) << typedFolder << "|" << name;
        EXPECT_EQ(lastBox().kind, BoxKind::Warning);
        EXPECT_EQ(lastBox().caption, "错误");
        EXPECT_EQ(lastBox().text, "bmp文件路径和输出bmp文件名不能为空！");
        EXPECT_EQ(form.phase(), TForm1::Phase::Idle);
        EXPECT_TRUE(buttonsEnabled());
    }
}

TEST_F(ConverterTest, ChosenFileIsShownAndAVideoIsNeeded) {
    // The test does not create notes.txt. Choosing it still fills the label; the error comes only
    // when Button2Click tries to open the video.
    dialogs.answerFile((folder() / "notes.txt").string());
    form.Button1Click();
    ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs()[0].filter, "视频文件|*.avi;*.mpeg;*.mpg;*.dat;");
    EXPECT_EQ(form.Label1->text().toStdString(), "视频文件：" + (folder() / "notes.txt").string());
    form.Edit1->setText(QString::fromStdString(out_.string()));  // typed without the slash
    form.Edit2->setText(QStringLiteral("f"));
    form.Button2Click();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(lastBox().text, "打开该视频文件出错");
    // The slash is added to the field even though the start fails.
    EXPECT_EQ(form.Edit1->text().toStdString(), out_.string() + "/");
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_TRUE(bmpFiles().empty());
}

TEST_F(ConverterTest, ClosingDuringPreprocessingAsksThenStopsAndRemovesTheTemporaryFile) {
    // The window has to be visible first, or the isVisible checks after close() would prove
    // nothing.
    form.show();
    start(media_tests::clipFolder() / "pal25.avi");
    ASSERT_EQ(form.phase(), TForm1::Phase::Preprocessing);
    EXPECT_TRUE(std::filesystem::exists(temp()));

    // The question is asked inside close(), so its answer is queued beforehand. Declining must
    // leave both the window and the phase as they were.
    dialogs.answerQuestion(false);
    form.close();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(lastBox().kind, BoxKind::Question);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.phase(), TForm1::Phase::Preprocessing);

    dialogs.answerQuestion(true);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.phase(), TForm1::Phase::Idle);
    EXPECT_FALSE(std::filesystem::exists(temp()));
    // Nothing of the stopped conversion runs afterwards.
    QTimer::singleShot(500, [] {});
    // The condition never holds, so events are processed for the whole second. The box count then
    // stays at the two questions, with no completion message added.
    media_tests::processEventsUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(bmpFiles().empty());
}

// The window is closed from the first pending event the export lets run:
// confirmed, the export stops and the temporary file goes; not confirmed, it
// goes on to the end.
TEST_F(ConverterTest, ClosingDuringTheExportAsksFirst) {
    for (bool confirmed : {false, true}) {
        // The declined round leaves 50 files behind; without a fresh folder the confirmed round
        // could not expect at most one.
        std::filesystem::remove_all(out_);
        std::filesystem::create_directories(out_);
        dialogs.clear();
        form.show();
        start(media_tests::clipFolder() / "pal25.avi");
        ASSERT_TRUE(media_tests::processEventsUntil(
            [&] { return form.phase() == TForm1::Phase::Completing; }));
        dialogs.answerQuestion(confirmed);
        // The zero timer waits in the event queue and fires when the export inside Timer1Timer
        // processes events, so close() arrives in the middle of the export.
        QTimer::singleShot(0, &form, [&] { form.close(); });
        // Closing again while the confirmed export ends its frame asks nothing more.
        if (confirmed) QTimer::singleShot(0, &form, [&] { form.close(); });
        form.Timer1Timer();
        // The question is the first box; in the declined round the completion message follows it,
        // so lastBox() would be the wrong one.
        EXPECT_EQ(dialogs.boxes().front().kind, BoxKind::Question);
        EXPECT_EQ(form.phase(), TForm1::Phase::Idle);
        EXPECT_FALSE(std::filesystem::exists(temp()));
        EXPECT_EQ(form.isVisible(), !confirmed);
        if (confirmed) {
            EXPECT_EQ(dialogs.boxes().size(), 1u);
            // The frame in hand when the close arrives may still be written, but none after it.
            EXPECT_LE(bmpFiles().size(), 1u);
        } else {
            EXPECT_EQ(bmpFiles().size(), 50u);
            EXPECT_EQ(lastBox().text, "创建BMP完成！");
        }
    }
}

// Preprocessing shows its progress and, once the whole video is in the
// temporary file, that it waits for the end.
TEST_F(ConverterTest, PreprocessingEndsAtAHundredPercentWaiting) {
    start(media_tests::clipFolder() / "pal25.avi");
    // QProgressBar puts the percentage in place of %p when it draws; format() returns the raw
    // text, so the placeholder is part of the comparison.
    EXPECT_EQ(form.ProgressPanel1->format().toStdString(), "预处理 %p%");
    ASSERT_TRUE(
        media_tests::processEventsUntil([&] { return form.phase() == TForm1::Phase::Completing; }));
    // Called directly so that the progress is updated now, without waiting for a timer tick.
    form.Timer2Timer();
    EXPECT_EQ(form.ProgressPanel1->value(), 100);
    EXPECT_EQ(form.ProgressPanel1->format().toStdString(), "等待预处理完成 %p%");
    ASSERT_TRUE(waitUntilIdle());
}

// The preview shows each frame as it is written, in its own colours.
TEST_F(ConverterTest, ThePreviewShowsTheFrameBeingWritten) {
    form.Edit1->setText(QString::fromStdString(out_.string() + "/"));
    form.Edit2->setText(QStringLiteral("f"));
    tools_tests::AviBuilder builder(3, 2);
    auto frame = [](int n) {  // rows of 3 pixels padded to 12 bytes, bottom row first
        // Bytes next to each other differ by 7, so swapped colour channels show up. In frame 1 the
        // first pixel is 40, 47, 54 as blue, green and red.
        std::vector<std::uint8_t> bytes(24, 0);
        for (int i = 0; i < 24; ++i)
            if (i % 12 < 9) bytes[i] = static_cast<std::uint8_t>(40 * n + 7 * i);
        return bytes;
    };
    // Index at 1024, offsets counted from 1024, frame data from 2048. The file lies where
    // preprocessing would have put it, so WMExport can run on its own.
    builder.write(temp(), {{1024, 1024, 2048, {frame(0), frame(1)}}});
    form.WMExport();
    ASSERT_EQ(lastBox().text, "创建BMP完成！");
    const QImage preview = form.Image1->pixmap().toImage();
    ASSERT_EQ(preview.size(), QSize(3, 2));
    const auto last = frame(1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Stored rows run bottom up, so y = 0 is the second row. Pixel (2, 0) starts at byte
            // 12 + 6 = 18 and holds 166, 173, 180, which gives qRgb(180, 173, 166).
            const std::uint8_t* bgr = last.data() + (1 - y) * 12 + 3 * x;
            EXPECT_EQ(preview.pixel(x, y), qRgb(bgr[2], bgr[1], bgr[0])) << x << "," << y;
        }
}

TEST_F(ConverterTest, ExportFailuresAreReportedAndGiveTheButtonsBack) {
    form.Edit1->setText(QString::fromStdString(out_.string() + "/"));
    form.Edit2->setText(QStringLiteral("f"));
    // Offset 140 holds the frame count. Claiming 2 frames over an index of one makes the file
    // malformed, while 10,001 passes the limit and gets the message about length. The last case
    // names a folder that does not exist; it changes Edit2 for good, so a case added after it must
    // set the name again.
    const struct {
        const char* name;
        std::function<void()> prepare;
        const char* message;
    } cases[] = {
        {"no temporary file", [] {}, "打开文件出错！"},
        {"damaged temporary file",
         [&] {
             tools_tests::AviBuilder builder(3, 2);
             builder.write(temp(), {{1024, 1024, 2048, {std::vector<std::uint8_t>(24, 9)}}});
             tools_tests::AviBuilder::patch32(temp(), 140, 2);
         },
         "临时文件格式错误！"},
        {"more frames than the tables",
         [&] {
             tools_tests::AviBuilder builder(3, 2);
             builder.write(temp(), {{1024, 1024, 2048, {std::vector<std::uint8_t>(24, 9)}}});
             tools_tests::AviBuilder::patch32(temp(), 140, 10'001);
         },
         "视频文件太长，超出了10000帧或25个索引块，不能转换！"},
        {"a BMP file that cannot be written",
         [&] {
             tools_tests::AviBuilder builder(3, 2);
             builder.write(temp(), {{1024, 1024, 2048, {std::vector<std::uint8_t>(24, 9)}}});
             form.Edit2->setText(QStringLiteral("missing/f"));
         },
         "保存BMP文件出错！"},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        c.prepare();
        // The buttons start disabled, so finding them enabled afterwards proves that WMExport did
        // it on the failing path.
        form.Button1->setEnabled(false);
        form.Button2->setEnabled(false);
        form.Button3->setEnabled(false);
        form.WMExport();
        ASSERT_EQ(dialogs.boxes().size(), 1u) << c.name;
        EXPECT_EQ(lastBox().kind, BoxKind::Warning) << c.name;
        EXPECT_EQ(lastBox().text, c.message) << c.name;
        EXPECT_TRUE(buttonsEnabled()) << c.name;
        EXPECT_EQ(form.phase(), TForm1::Phase::Idle) << c.name;
        EXPECT_FALSE(std::filesystem::exists(temp())) << c.name;
    }
}

TEST_F(ConverterTest, AVideoLongerThanTheTablesIsRefusedBeforeDecoding) {
    fixtures::ClipRecipe recipe;
    recipe.encoder = "mpeg4";
    recipe.width = 32;
    recipe.height = 32;
    recipe.rateNumerator = 1000;
    // One frame over the limit of 10,000. At 32 x 32 pixels the decoded frames come to about 31
    // MB, so the count is what refuses the clip, not the size.
    recipe.frames = 10'001;
    recipe.gopFrames = 250;
    const auto clip = folder() / "long.avi";
    ASSERT_TRUE(fixtures::writeClip(clip, recipe));
    start(clip);
    // Checked straight after start, with no events processed: the refusal comes from within
    // Button2Click, before a temporary file is left behind.
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(lastBox().text, "视频文件太长，超出了10000帧或25个索引块，不能转换！");
    EXPECT_EQ(form.phase(), TForm1::Phase::Idle);
    EXPECT_FALSE(std::filesystem::exists(temp()));
    EXPECT_TRUE(buttonsEnabled());
}

}  // namespace
