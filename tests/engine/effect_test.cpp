/*
 * Checks the effect settings and their nested path, shadow, gradient and texture through the
 * public setters: defaults, change reports, copying, refused assignments and picture loading. Most
 * tests follow one pattern: a callback records or counts reports, setters run, and getters show
 * what was stored. A change to a child inside an effect comes out through the effect's callback,
 * with the effect as sender. Failing calls are followed by a look at the old value, because an
 * assignment or a load has to take effect completely or not at all.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plugins/engine/effect.h"

using namespace engine;

TEST(TAAEffect, ANewEffectHoldsTheDefaults) {
    TAAEffect e;
    EXPECT_FALSE(e.Path().Enabled());
    EXPECT_EQ(e.Path().Width(), 3);
    EXPECT_EQ(e.Path().GetColor(), 0u);
    EXPECT_FALSE(e.Shadow().Enabled());
    EXPECT_EQ(e.Shadow().Blur(), 80);
    EXPECT_EQ(e.Shadow().Alpha(), 70);
    EXPECT_EQ(e.Shadow().GetColor(), 0x444444u);
    EXPECT_EQ(e.Shadow().OffsetX(), 2);
    EXPECT_EQ(e.Shadow().OffsetY(), 2);
    EXPECT_FALSE(e.Gradual().Enabled());
    EXPECT_EQ(e.Gradual().Style(), gsLeftToRight);
    EXPECT_EQ(e.Gradual().StartColor(), 0xFFFFFFu);
    EXPECT_EQ(e.Gradual().EndColor(), 0u);
    EXPECT_FALSE(e.Texture().Enabled());
    EXPECT_EQ(e.Texture().Mode(), tmTiled);
    EXPECT_TRUE(e.Texture().Picture().Empty());
    EXPECT_EQ(e.Alpha(), 100);
    EXPECT_EQ(e.Blur(), 0);
    EXPECT_EQ(e.Angle(), 0);
    EXPECT_EQ(e.Noise(), 0);
    EXPECT_EQ(e.Spray(), 0);
    EXPECT_FALSE(e.Outline());
    EXPECT_FALSE(e.HorzMirror());
    EXPECT_FALSE(e.VertMirror());
}

TEST(TAAEffect, NotifiesOnlyRealChangesAndOnlyOfEnabledSettings) {
    std::vector<TNotifyClass*> senders;
    // The callback keeps the sender as well as the count, so the test can tell who is named in a
    // report. The vector is declared before the effect because the callback refers to it.
    TAAEffect e([&](TNotifyClass* sender) { senders.push_back(sender); });
    e.SetAlpha(100);  // unchanged
    EXPECT_TRUE(senders.empty());
    e.SetAlpha(50);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], &e);

    senders.clear();
    e.Shadow().SetAlpha(10);  // the shadow is off: nobody hears
    EXPECT_TRUE(senders.empty());
    e.Shadow().SetEnabled(true);  // switching always notifies
    e.Shadow().SetAlpha(20);
    e.Shadow().SetEnabled(false);
    e.Shadow().SetEnabled(false);  // unchanged
    // The three reports are switching on, alpha 20 while on, and switching off. Switching off is
    // reported although the shadow is disabled afterwards; the repeated switch off is not.
    EXPECT_EQ(senders.size(), 3u);
    for (TNotifyClass* s : senders) EXPECT_EQ(s, &e) << "children report through the effect";
    EXPECT_EQ(e.Shadow().Alpha(), 20);
}

TEST(TAAEffect, AssignCopiesEverythingWithoutNotifying) {
    // Each value set below differs from its default, so a field left out of Assign shows up in the
    // copy as the default, such as alpha 100 in place of 40.
    TAAEffect source;
    source.SetAlpha(40);
    source.SetBlur(5);
    source.SetAngle(-30);
    source.SetNoise(9);
    source.SetSpray(4);
    source.SetOutline(true);
    source.SetHorzMirror(true);
    source.SetVertMirror(true);
    source.Path().SetEnabled(true);
    source.Path().SetWidth(8);
    source.Path().SetColor(0x123456);
    source.Shadow().SetEnabled(true);
    source.Shadow().SetAlpha(33);
    source.Shadow().SetBlur(12);
    source.Shadow().SetColor(0x654321);
    source.Shadow().SetOffsetX(-7);
    source.Shadow().SetOffsetY(6);
    source.Gradual().SetEnabled(true);
    source.Gradual().SetStyle(gsCenterToTB);
    source.Gradual().SetStartColor(1);
    source.Gradual().SetEndColor(2);
    source.Texture().SetEnabled(true);
    source.Texture().SetMode(tmCenter);
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    TexturePicture picture;
    picture.SetImage(image);
    source.Texture().SetPicture(&picture);

    // Counts the reports of the copy alone, since the source has no callback. Zero after Assign
    // means that even switching on the copy's children stayed silent.
    int notified = 0;
    TAAEffect copy([&](TNotifyClass*) { ++notified; });
    copy.Assign(source);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(copy.Alpha(), 40);
    EXPECT_EQ(copy.Blur(), 5);
    EXPECT_EQ(copy.Angle(), -30);
    EXPECT_EQ(copy.Noise(), 9);
    EXPECT_EQ(copy.Spray(), 4);
    EXPECT_TRUE(copy.Outline() && copy.HorzMirror() && copy.VertMirror());
    EXPECT_TRUE(copy.Path().Enabled());
    EXPECT_EQ(copy.Path().Width(), 8);
    EXPECT_EQ(copy.Path().GetColor(), 0x123456u);
    EXPECT_TRUE(copy.Shadow().Enabled());
    EXPECT_EQ(copy.Shadow().Alpha(), 33);
    EXPECT_EQ(copy.Shadow().Blur(), 12);
    EXPECT_EQ(copy.Shadow().GetColor(), 0x654321u);
    EXPECT_EQ(copy.Shadow().OffsetX(), -7);
    EXPECT_EQ(copy.Shadow().OffsetY(), 6);
    EXPECT_TRUE(copy.Gradual().Enabled());
    EXPECT_EQ(copy.Gradual().Style(), gsCenterToTB);
    EXPECT_EQ(copy.Gradual().StartColor(), 1u);
    EXPECT_EQ(copy.Gradual().EndColor(), 2u);
    EXPECT_TRUE(copy.Texture().Enabled());
    EXPECT_EQ(copy.Texture().Mode(), tmCenter);
    EXPECT_TRUE(copy.Texture().Picture() == picture);
    // The children still report to the copy, not to the source.
    copy.Shadow().SetAlpha(1);
    // Assign left the shadow switched on, so alpha 33 to 1 is a real change of an enabled child
    // and gives one report. Had the copy taken over the source's missing callback, the count would
    // still be 0.
    EXPECT_EQ(notified, 1);
}

TEST(TAAEffect, SettingAChildCopiesItAndNotifies) {
    int notified = 0;
    TAAEffect e([&](TNotifyClass*) { ++notified; });
    TAAShadow shadow;
    shadow.SetOffsetX(-3);
    // Both shadows are off, yet this reports once: replacing a child counts as a change of the
    // effect, unlike setting a field of a disabled child.
    e.SetShadow(shadow);
    EXPECT_EQ(e.Shadow().OffsetX(), -3);
    EXPECT_EQ(notified, 1);
    // The effect keeps its own child object and takes values from the argument, so the two
    // addresses must differ.
    EXPECT_NE(&e.Shadow(), &shadow);
}

TEST(TAAEffect, AssigningAnotherClassIsAnError) {
    TAAPath path;
    TAAShadow shadow;
    TAAEffect effect;
    // Assign accepts an object of a different settings class at compile time, so the mismatch is
    // found at run time and raised as an exception.
    EXPECT_THROW(path.Assign(shadow), EConvertError);
    EXPECT_THROW(effect.Assign(path), EConvertError);
    // A value other than the default 2 lets the last check tell an untouched shadow from one that
    // was reset before the refusal.
    shadow.SetOffsetX(-4);
    try {
        shadow.Assign(effect);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        // The message names the source class first and the target second.
        EXPECT_STREQ(e.what(), "Cannot assign a TAAEffect to a TAAShadow");
        EXPECT_EQ(e.Status(), TAAStatus::ConvertError);
    }
    EXPECT_EQ(shadow.OffsetX(), -4) << "a refused assignment changes nothing";
}

TEST(TAATexture, PictureChangesNotifyAndABadFileKeepsThePicture) {
    int notified = 0;
    TAATexture texture([&](TNotifyClass*) { ++notified; });
    texture.SetEnabled(true);
    // Switching the texture on is itself reported, so the count restarts here to cover the picture
    // calls alone.
    notified = 0;
    QImage image(3, 1, QImage::Format_RGB32);
    image.fill(Qt::blue);
    TexturePicture picture;
    picture.SetImage(image);
    texture.SetPicture(&picture);
    EXPECT_EQ(texture.Picture().Width(), 3);
    EXPECT_THROW(texture.LoadPicture("/nonexistent/picture.bmp"), EInvalidGraphic);
    EXPECT_EQ(texture.Picture().Width(), 3);
    texture.ClearPicture();
    EXPECT_TRUE(texture.Picture().Empty());
    // One report comes from SetPicture and one from ClearPicture. The failed load between them
    // adds none.
    EXPECT_EQ(notified, 2);
}

TEST(TexturePicture, UnreadablePictureFilesRaiseAGraphicErrorAndKeepThePicture) {
    const auto dir = std::filesystem::temp_directory_path() / "velluminar_texture_files";
    std::filesystem::create_directories(dir);
    // A 24-bit BMP header claiming the given size, followed by 12 bytes.
    const auto bmpHeader = [](std::int32_t width, std::int32_t height) {
        // Header fields that are not written below stay zero.
        std::string h(54, '\0');
        // Writes the low byte first, as BMP fields are stored: 66 in four bytes becomes 42 00 00
        // 00, and -5 becomes FB FF FF FF.
        const auto put = [&](int at, std::int32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        h[0] = 'B', h[1] = 'M';
        // File size 66 is the 54 header bytes plus the 12 that follow; the pixels start at 54, and
        // the second header is 40 bytes long.
        put(2, 66, 4), put(10, 54, 4), put(14, 40, 4), put(18, width, 4), put(22, height, 4);
        put(26, 1, 2), put(28, 24, 2);
        return h + "abcdefghijkl";
    };
    // Ways for a file to be unreadable: no bytes, no picture signature, a header cut off just
    // before the pixel offset at byte 10, a size far beyond the data, and a negative width.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.bmp", ""},
        {"text.png", "not a picture"},
        {"header.bmp", bmpHeader(4, 4).substr(0, 10)},
        {"huge.bmp", bmpHeader(60000, 60000)},  // 10 GB of pixels in a 66-byte file
        {"negative.bmp", bmpHeader(-5, 4)},
    };
    TAATexture texture;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    TexturePicture picture;
    picture.SetImage(image);
    texture.SetPicture(&picture);
    for (const auto& c : cases) {
        const auto path = dir / c.name;
        {
            // The inner block closes the stream, which flushes the bytes to disk before
            // LoadPicture opens the file.
            std::ofstream out(path, std::ios::binary);
            out << c.bytes;
        }
        EXPECT_THROW(texture.LoadPicture(path.string()), EInvalidGraphic) << c.name;
        // One texture serves the whole loop, so the first picture has to survive each failure in
        // turn.
        EXPECT_EQ(texture.Picture(), picture) << c.name;
    }
    EXPECT_THROW(texture.LoadPicture((dir / "missing.bmp").string()), EInvalidGraphic);
    EXPECT_EQ(texture.Picture(), picture);
    std::filesystem::remove_all(dir);
}
