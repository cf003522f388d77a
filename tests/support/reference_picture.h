#pragma once

// Compares a rendered picture with a PNG kept beside the tests, within the
// tolerance that fonts and FreeType versions need: 40 levels on at most 1%
// of the pixels and a mean difference of 1.5 levels.  With
// VELLUMINAR_UPDATE_REF set the picture is written as the new reference.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace test_support {

inline void expectLikeReference(const QImage& rendered, const std::string& path) {
    if (std::getenv("VELLUMINAR_UPDATE_REF")) {
        ASSERT_TRUE(rendered.save(QString::fromStdString(path)));
    }
    const QImage reference =
        QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(reference.isNull()) << path;
    ASSERT_EQ(reference.size(), rendered.size()) << path;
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
    EXPECT_LE(far, pixels / 100) << path;
    EXPECT_LE(static_cast<double>(total) / pixels, 1.5) << path;
}

}  // namespace test_support
