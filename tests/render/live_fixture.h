#pragma once

// Title documents for the live display, made by the tests: solid-colour
// titles whose every record sits one pixel further right (so a frame shows
// which record it got), streams of any records and blocks, and a logo.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/picture_stream.h"
#include "common/plugin_records.h"
#include "editor/document/title_document.h"
#include "platform/gdi/bitmap.h"
#include "support/editor_fixture.h"

namespace render_tests {

using platform::gdi::Bitmap;
using platform::gdi::PixelFormat;

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0},
    kGrey{128, 128, 128};

// What a full-mask blend at opacity 100 leaves: 99 % of the title.
inline std::uint8_t blended(std::uint8_t title, std::uint8_t frame) {
    return static_cast<std::uint8_t>((frame + 99 * title) / 100);
}
inline Rgb blended(Rgb title, Rgb frame) {
    return {blended(title.r, frame.r), blended(title.g, frame.g), blended(title.b, frame.b)};
}

inline Rgb pixelAt(const platform::gdi::ConstImageView& picture, int x, int y) {
    const std::uint8_t* p = picture.pixel(x, y);
    return {p[2], p[1], p[0]};
}

// A w x h picture of one colour but for its top-left pixel, the key colour.
inline Bitmap solidPicture(int w, int h, Rgb colour) {
    Bitmap picture(w, h, PixelFormat::Bgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = picture.row(y) + 3 * x;
            p[0] = colour.b;
            p[1] = colour.g;
            p[2] = colour.r;
        }
    const std::uint8_t key = colour == Rgb{0, 0, 0} ? 255 : 0;
    std::memset(picture.row(0), key, 3);
    return picture;
}

inline Bitmap filledMask(int w, int h, std::uint8_t value) {
    Bitmap mask(w, h, PixelFormat::Gray8);
    mask.fill(value);
    return mask;
}

// A stream of records followed by blocks; `blocks` are written in order
// after the records and the records' offsets name them by index (block k
// at blockOffset(k)).
struct StreamPlan {
    std::vector<common::PicFrameRecord> records;
    std::vector<Bitmap> blocks;

    std::int32_t blockOffset(std::size_t k) const {
        std::int64_t offset = static_cast<std::int64_t>(records.size()) * common::kFrameRecordSize;
        for (std::size_t i = 0; i < k; ++i)
            offset += std::int64_t{blocks[i].width()} *
                      platform::gdi::bytesPerPixel(blocks[i].format()) * blocks[i].height();
        return static_cast<std::int32_t>(offset);
    }
    // Links the records in order, the last with -1.
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out;
        common::PictureStreamWriter writer(out);
        for (std::size_t i = 0; i < records.size(); ++i) {
            common::PicFrameRecord r = records[i];
            r.next = i + 1 < records.size()
                         ? static_cast<std::int32_t>((i + 1) * common::kFrameRecordSize)
                         : common::kLastRecord;
            EXPECT_TRUE(writer.writeRecord(r));
        }
        for (const Bitmap& block : blocks) EXPECT_TRUE(writer.writeBlock(block.view()));
        return out;
    }
};

// A record of type `type` drawing picture block `image` (and mask block
// `mask`) w x h at (x, y), opacity 100.  The plan's record count must be
// final: the blocks follow the records.
inline common::PicFrameRecord plainRecord(char type, const StreamPlan& plan, std::size_t image,
                                          std::size_t mask, int x, int y) {
    common::PicFrameRecord r{};
    r.type = type;
    r.x = x;
    r.y = y;
    r.width = plan.blocks[image].width();
    r.height = plan.blocks[image].height();
    r.imageBytes = r.width * 3 * r.height;
    r.imageOffset = plan.blockOffset(image);
    r.maskOffset = plan.blockOffset(mask);
    r.alpha = 100;
    return r;
}

// `frames` type-A records of one 6 x 6 picture of `colour`; record i at
// (x + i, y).
inline StreamPlan solidTitle(int frames, Rgb colour, int x = 2, int y = 2) {
    StreamPlan plan;
    plan.blocks.push_back(solidPicture(6, 6, colour));
    plan.blocks.push_back(filledMask(6, 6, 255));
    // Block offsets follow the records: the count is fixed first.
    plan.records.resize(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        plan.records[static_cast<std::size_t>(i)] = plainRecord('A', plan, 0, 1, x + i, y);
    return plan;
}

// A logo: one 4 x 4 record of `colour` at (x, y).
inline StreamPlan logoPlan(int x, int y, Rgb colour) {
    StreamPlan logo;
    logo.blocks = {solidPicture(4, 4, colour), filledMask(4, 4, 255)};
    logo.records.resize(1);
    logo.records[0] = plainRecord('A', logo, 0, 1, x, y);
    return logo;
}

inline void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A named document in the sandbox, stored through the document's own code.
class LiveDocumentTest : public EditorSandbox {
protected:
    void SetUp() override {
        EditorSandbox::SetUp();
        document.setNamed(base());
    }
    void TearDown() override {
        document.forget();
        EditorSandbox::TearDown();
    }
    std::filesystem::path base() const { return folder() / "film"; }

    // Forgets the document and its files: the next title makes new ones.
    void freshDocument() {
        document.forget();
        for (const char* extension : {".FYX", ".QVT", ".PIC"})
            std::filesystem::remove(std::filesystem::path(base()) += extension);
        document.setNamed(base());
    }

    void addTitle(std::int32_t start, const StreamPlan& plan) {
        if (!document.filesOpen()) {
            ASSERT_TRUE(document.CreateFile());
        }
        const auto path = folder() / "temp" / "user@example.com";
        writeFile(path, plan.bytes());
        common::PicCaptionResult r{};
        r.produced = 1;
        r.startFrame = start;
        r.totalFrames = static_cast<std::int32_t>(plan.records.size());
        ASSERT_TRUE(common::setPicturePath(r, path));
        common::PicPluginInfo info{};
        info.size = common::kPluginInfoSize;
        ASSERT_TRUE(document.SaveCaptionFile(info, r));
    }
    void writeLogo(const StreamPlan& plan) {
        writeFile(std::filesystem::path(base()) += ".Log", plan.bytes());
    }
    // Overwrites bytes of the picture store in place.
    void patchStore(std::int64_t offset, const void* bytes, std::size_t count) {
        std::fstream store(std::filesystem::path(base()) += ".PIC",
                           std::ios::in | std::ios::out | std::ios::binary);
        store.seekp(offset);
        store.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    }
    std::int64_t titleOffset(int n) const {
        return document.entries().at(static_cast<std::size_t>(n - 1)).record.pictureOffset;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& box : dialogs.boxes()) out.push_back(box.text);
        return out;
    }

    document::TitleDocument document;
};

}  // namespace render_tests
