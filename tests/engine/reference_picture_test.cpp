#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine_test_support.h"
#include "platform/gdi/qt_image.h"
#include "plugins/engine/aa_font.h"

// Renders a caption with stroke, shadow and gradient and compares it with
// the picture in ref/, which VELLUMINAR_UPDATE_REF=1 rewrites.  Fonts and
// FreeType versions move single pixels a little, so the comparison allows
// 40 levels on a pixel for 1% of them and a mean difference of 1.5 levels.

using namespace engine;
using engine_test::gbk;
using engine_test::TestCanvas;
using platform::gdi::rgb;

TEST(ReferencePicture, ACaptionWithStrokeShadowAndGradient) {
    TestCanvas t(240, 80, "黑体", -48, rgb(70, 90, 120));
    TAAFontEx font(&t.canvas);
    font.SetQuality(aqHigh);
    TAAEffect& e = font.Effect();
    e.Path().SetEnabled(true);
    e.Path().SetWidth(10);
    e.Path().SetColor(rgb(20, 20, 20));
    e.Shadow().SetEnabled(true);
    e.Shadow().SetOffsetX(3);
    e.Shadow().SetOffsetY(3);
    e.Gradual().SetEnabled(true);
    e.Gradual().SetStyle(gsTopToBottom);
    e.Gradual().SetStartColor(rgb(255, 255, 200));
    e.Gradual().SetEndColor(rgb(255, 100, 0));
    font.DrawEffectText(8, 6, gbk("字幕编辑"));
    const QImage rendered = platform::gdi::toQImage(t.picture.view());

    const std::string path = std::string(VELLUMINAR_ENGINE_REF_DIR) + "/caption.png";
    if (std::getenv("VELLUMINAR_UPDATE_REF")) {
        ASSERT_TRUE(rendered.save(QString::fromStdString(path)));
    }
    const QImage reference =
        QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(reference.isNull()) << path;
    ASSERT_EQ(reference.size(), rendered.size());
    long total = 0;
    int far = 0;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x) {
            const QRgb a = rendered.pixel(x, y), b = reference.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            total += d;
            far += d > 40;
        }
    const int pixels = rendered.width() * rendered.height();
    EXPECT_LE(far, pixels / 100);
    EXPECT_LE(static_cast<double>(total) / pixels, 1.5);
}
