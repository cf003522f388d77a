// Host-frame mode: the step-by-step fit, the picture name checks and the
// registry exchange, from the registry values an outside host writes.
#include <QImage>

#include <fstream>

#include "editor/cindralux_key.h"
#include "editor/plugins/host_frame.h"
#include "platform/registry/registry.h"
#include "support/editor_fixture.h"

namespace {

namespace fs = std::filesystem;
using plugins::FittedSize;

// Starts each test in host-frame mode with published keys, frame number 3 and a small marker
// frame. A test that expects no change looks for that number and a width of 4.
class HostFrame : public EditorSandbox {
protected:
    void SetUp() override {
        EditorSandbox::SetUp();
        // Creates the two registry keys that hostWrites opens and uses without checking for them.
        cindralux::publish(folder());
        media.HostFrameMode = true;
        media.CurrentFrame = 3;
        noVideo = QImage(640, 384, QImage::Format_RGB32);
        // A background colour different from savePicture's lets single pixels tell where the
        // fitted picture begins and ends.
        noVideo.fill(qRgb(10, 20, 30));
        frame.bitmap.reset(4, 4, platform::gdi::PixelFormat::Bgr24);
        frame.bitmap.fill(77);
    }
    // What the host plug-in does: a picture in temp/ and the two values.
    void hostWrites(const std::string& name, std::int32_t number) {
        platform::registry::openKey(cindralux::kPathKey)->writeString("BmpName", name);
        platform::registry::openKey(cindralux::kNumberKey)->writeInteger("Value", number);
    }
    void savePicture(const std::string& name, int w, int h, QImage::Format format) {
        QImage picture(w, h, format);
        picture.fill(qRgb(200, 100, 50));
        ASSERT_TRUE(
            picture.save(QString::fromStdString((folder() / "temp" / name).string()), "BMP"));
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& box : dialogs.boxes()) out.push_back(box.text);
        return out;
    }
    std::optional<QImage> doubleClick() {
        // An empty result means the video box has nothing new to show; frame and media are changed
        // in place.
        return plugins::VideoWindowDblClick(media, frame, noVideo);
    }

    MediaState media;
    platform::gdi::SharedBitmap frame;
    QImage noVideo;
};

TEST(HostFrameFit, ShrinksStepByStepFromTheShrunkSize) {
    const struct {
        // The bounds are 640 x 384. A size within them is returned as it is and never enlarged, so
        // 100 x 50 stays. One column too many is enough to shrink: 641 x 10 becomes 640 x 9.
        int w, h;
        FittedSize fitted;
    } cases[] = {
        {720, 576, {491, 382}},  // a single factor would give 480 x 384
        {1920, 1080, {632, 337}}, {640, 384, {640, 384}}, {100, 50, {100, 50}}, {641, 10, {640, 9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plugins::fitHostFrame(c.w, c.h), c.fitted) << c.w << " x " << c.h;
}

TEST(HostFrameName, OnlyAPlainFileNameIsAccepted) {
    // A leading pair of dots does not make a parent folder: "..bmp" is an ordinary name, while
    // ".." alone is refused below.
    for (const char* good : {"frame.bmp", "帧 1.BMP", "..bmp"})
        EXPECT_TRUE(plugins::isPlainFileName(good)) << good;
    for (const char* bad :
         {"", ".", "..", "../frame.bmp", "/etc/passwd", "sub/frame.bmp", "sub\\frame.bmp"})
        EXPECT_FALSE(plugins::isPlainFileName(bad)) << bad;
    // The explicit length of 3 keeps the zero byte and the "b"; built from the literal alone, the
    // string would end at "a".
    EXPECT_FALSE(plugins::isPlainFileName(std::string("a\0b", 3)));
}

TEST_F(HostFrame, TheHostsPictureBecomesTheFrameAndTheVideoBoxPicture) {
    savePicture("host.bmp", 720, 576, QImage::Format_ARGB32);  // a 32-bit BMP
    hostWrites("host.bmp", 4321);
    const auto box = doubleClick();
    ASSERT_TRUE(box);
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(media.CurrentFrame, 4321);
    EXPECT_EQ(frame.bitmap.width(), 720);
    EXPECT_EQ(frame.bitmap.height(), 576);
    EXPECT_EQ(frame.bitmap.format(), platform::gdi::PixelFormat::Bgr24);
    // Three bytes a pixel, so this is column 400 of row 300. The order is blue, green, red: byte 0
    // holds 50 and byte 2 holds 200.
    const std::uint8_t* pixel = frame.bitmap.row(300) + 3 * 400;
    EXPECT_EQ(pixel[0], 50);
    EXPECT_EQ(pixel[2], 200);
    // 491 x 382 in the middle of the no-video picture.
    EXPECT_EQ(box->size(), QSize(640, 384));
    EXPECT_EQ(box->pixel(0, 0), qRgb(10, 20, 30));
    // The left margin is (640 - 491) / 2 = 74, so column 73 still shows the background and column
    // 74 is the first of the picture.
    EXPECT_EQ(box->pixel((640 - 491) / 2 - 1, 192), qRgb(10, 20, 30));
    EXPECT_EQ(box->pixel((640 - 491) / 2, 192), qRgb(200, 100, 50));
    // The opposite corner: 74 + 491 - 1 = 564 is the last picture column, and (384 - 382) / 2 = 1
    // the first picture row.
    EXPECT_EQ(box->pixel((640 + 491) / 2 - 1, (384 - 382) / 2), qRgb(200, 100, 50));
}

TEST_F(HostFrame, BadNamesAndPicturesChangeNothing) {
    savePicture("host.bmp", 8, 8, QImage::Format_RGB32);
    // A readable picture really lies at ../outside.bmp, so its refusal must come from the name and
    // not from a missing file.
    fs::copy_file(folder() / "temp" / "host.bmp", folder() / "outside.bmp");
    // A header that claims a picture too large to allocate.
    {
        QImage small(2, 2, QImage::Format_RGB888);
        small.fill(Qt::white);
        const auto path = folder() / "temp" / "huge.bmp";
        small.save(QString::fromStdString(path.string()), "BMP");
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        const std::int32_t width = 20000;
        // The width field of a BMP follows the 14-byte file header and the 4-byte header size,
        // hence offset 18. The height and the pixel data stay those of the 2 x 2 picture.
        file.seekp(18);
        file.write(reinterpret_cast<const char*>(&width), 4);
    }
    std::ofstream(folder() / "temp" / "garbage.bmp") << "not a picture";
    // The path exists, yet it cannot be read as a picture file.
    fs::create_directory(folder() / "temp" / "folder.bmp");
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"../outside.bmp", "宿主图片名无效：../outside.bmp"},
        {"missing.bmp", "不能读取宿主图片：missing.bmp"},
        {"huge.bmp", "不能读取宿主图片：huge.bmp"},
        {"garbage.bmp", "不能读取宿主图片：garbage.bmp"},
        {"folder.bmp", "不能读取宿主图片：folder.bmp"},
    };
    // The state is not reset between cases: each one must leave frame number 3 and width 4 behind
    // for the next. Number 99 is announced each time and must not be taken along with a bad
    // picture.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        hostWrites(c.name, 99);
        EXPECT_FALSE(doubleClick());
        EXPECT_EQ(texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(media.CurrentFrame, 3);
        EXPECT_EQ(frame.bitmap.width(), 4);
    }
}

TEST_F(HostFrame, NothingAnnouncedOrAfterAMediumWasOpened) {
    EXPECT_FALSE(doubleClick());  // "None", as the editor publishes it
    EXPECT_TRUE(texts().empty());

    savePicture("host.bmp", 8, 8, QImage::Format_RGB32);
    hostWrites("host.bmp", 99);
    // Name, number and picture are all in place, so the mode flag alone decides that nothing is
    // taken.
    media.HostFrameMode = false;
    EXPECT_FALSE(doubleClick());
    EXPECT_EQ(media.CurrentFrame, 3);
    EXPECT_EQ(frame.bitmap.width(), 4);
}

TEST_F(HostFrame, AMissingKeyWarnsAndTheRestGoesOn) {
    // The two keys are read independently: without the path key there is a warning and no new
    // picture, but the number 12 is still taken and a box picture is still returned.
    platform::registry::deleteKey(cindralux::kPathKey);
    platform::registry::openKey(cindralux::kNumberKey)->writeInteger("Value", 12);
    const auto box = doubleClick();
    ASSERT_TRUE(box);
    EXPECT_EQ(texts(), std::vector<std::string>{"注册表错误"});
    EXPECT_EQ(media.CurrentFrame, 12);
    EXPECT_EQ(frame.bitmap.width(), 4);  // the frame it had

    dialogs.clear();
    // Brings back both keys, since the path key deleted above is written through directly below.
    cindralux::remove();
    cindralux::publish(folder());
    savePicture("host.bmp", 8, 8, QImage::Format_RGB32);
    platform::registry::openKey(cindralux::kPathKey)->writeString("BmpName", "host.bmp");
    platform::registry::deleteKey(cindralux::kNumberKey);
    ASSERT_TRUE(doubleClick());
    EXPECT_EQ(texts(), std::vector<std::string>{"注册表错误"});
    EXPECT_EQ(frame.bitmap.width(), 8);
}

}  // namespace
