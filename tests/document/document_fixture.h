#pragma once

// Test support for title documents: a per-test folder, picture streams made
// with the stream writer (each title's pixels carry its own seed, so a test
// can tell whose bytes it reads back), plug-in results pointing at them, and
// a full read-back of a document from its files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/picture_stream.h"
#include "common/plugin_records.h"
#include "editor/document/document_names.h"
#include "editor/document/document_session.h"
#include "editor/document/listing_rtf.h"
#include "editor/document/title_document.h"
#include "platform/gdi/bitmap.h"
#include "platform/text/gbk.h"
#include "platform/ui/scripted_dialogs.h"

namespace document::testing {

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes of a picture stream of `frames` type-A records sharing one
// 4 x 2 image and mask filled from `seed`.
inline std::vector<std::uint8_t> streamBytes(int frames, int seed) {
    std::vector<std::uint8_t> bytes;
    common::PictureStreamWriter writer(bytes);
    platform::gdi::Bitmap image(4, 2, platform::gdi::PixelFormat::Bgr24);
    platform::gdi::Bitmap mask(4, 2, platform::gdi::PixelFormat::Gray8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* pixel = image.row(y) + x * 3;
            pixel[0] = static_cast<std::uint8_t>(seed);
            pixel[1] = static_cast<std::uint8_t>(seed >> 8);
            pixel[2] = static_cast<std::uint8_t>(x + 4 * y);
            mask.row(y)[x] = static_cast<std::uint8_t>(seed * 7 + x);
        }
    const std::int32_t imageOffset = frames * common::kFrameRecordSize;
    for (int i = 0; i < frames; ++i) {
        common::PicFrameRecord r{};
        r.x = i;
        r.y = seed;
        r.width = 4;
        r.height = 2;
        r.imageBytes = 24;
        r.imageOffset = imageOffset;
        r.maskOffset = imageOffset + 24;
        r.alpha = 100;
        r.type = 'A';
        r.next = i + 1 < frames ? (i + 1) * common::kFrameRecordSize : common::kLastRecord;
        EXPECT_TRUE(writer.writeRecord(r));
    }
    EXPECT_TRUE(writer.writeBlock(image.view()));
    EXPECT_TRUE(writer.writeBlock(mask.view()));
    return bytes;
}

inline std::string pluginName() { return platform::text::utf8ToGbk("卡拉OK字幕"); }

inline common::PicPluginInfo pluginInfo(const std::string& title = pluginName()) {
    common::PicPluginInfo info{};
    info.size = common::kPluginInfoSize;
    platform::text::setFixedField(info.title, sizeof info.title, title, 255);
    return info;
}

// One title as a test means it: its range, its caption and its seed.
struct TitlePlan {
    std::int32_t start;
    std::int32_t total;
    int seed;
    std::string caption;
};

// What a document holds when read back from its files alone.
struct TitleState {
    std::int32_t number;
    std::int32_t start;
    std::int32_t total;
    std::vector<std::uint8_t> stream;
    bool operator==(const TitleState&) const = default;
};

class DocumentFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("velluminar-doc-" + std::string(info->test_suite_name()) + "-" + info->name() +
                   "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path base() const { return folder_ / "film"; }
    std::filesystem::path file(std::string_view suffix) const {
        return canonicalName(base(), suffix);
    }

    // A produced result for `plan`, with its stream written to a hand-over file.
    common::PicCaptionResult result(const TitlePlan& plan) {
        const auto path = folder_ / ("stream" + std::to_string(++streams_) + ".PIC");
        const auto bytes = streamBytes(std::max(plan.total, 1), plan.seed);
        writeBytes(path, std::string(bytes.begin(), bytes.end()));
        common::PicCaptionResult r{};
        r.produced = 1;
        r.startFrame = plan.start;
        r.totalFrames = plan.total;
        common::setCaptionText(r, plan.caption);
        EXPECT_TRUE(common::setPicturePath(r, path));
        return r;
    }

    // A closed document of the titles `plans`, stored through the commands.
    void makeDocument(const std::vector<TitlePlan>& plans);

    // The titles as the files say, each stream read at its record's offset.
    std::vector<TitleState> titlesOnDisk() {
        TitleDocument reader;
        reader.setNamed(base());
        platform::ui::ScriptedDialogs quiet;
        EXPECT_TRUE(reader.OpenCaptionFile());
        std::vector<TitleState> titles;
        const auto store = readBytes(file(kPictureExtension));
        for (const IndexEntry& entry : reader.entries()) {
            const auto& r = entry.record;
            std::vector<std::uint8_t> stream;
            if (r.pictureOffset >= 0 && r.pictureSize >= 0 &&
                std::size_t(r.pictureOffset) + std::size_t(r.pictureSize) <= store.size())
                stream.assign(store.begin() + r.pictureOffset,
                              store.begin() + r.pictureOffset + r.pictureSize);
            titles.push_back({r.number, r.startFrame, r.totalFrames, stream});
        }
        return titles;
    }

    std::vector<std::string> listingOnDisk() {
        const auto bytes = readBytes(file(kListingExtension));
        return readListingFile(std::string(bytes.begin(), bytes.end()));
    }

    // The listing a document opened from the files shows.
    std::vector<std::string> listingShown() {
        TitleDocument reader;
        reader.setNamed(base());
        platform::ui::ScriptedDialogs quiet;
        EXPECT_TRUE(reader.OpenCaptionFile());
        return reader.listing().lines();
    }

    // Every file of the folder with its bytes.
    std::map<std::string, std::vector<std::uint8_t>> folderBytes() const {
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            files[entry.path().filename().string()] = readBytes(entry.path());
        return files;
    }

    // The state expected for titles given in frame order.
    static std::vector<TitleState> expected(const std::vector<TitlePlan>& plans) {
        std::vector<TitleState> titles;
        for (const TitlePlan& plan : plans)
            titles.push_back({static_cast<std::int32_t>(titles.size() + 1), plan.start, plan.total,
                              streamBytes(plan.total, plan.seed)});
        return titles;
    }
    static std::vector<std::string> expectedListing(const std::vector<TitlePlan>& plans) {
        std::vector<std::string> lines;
        std::int64_t n = 0;
        for (const TitlePlan& plan : plans) {
            auto block = TitleListing::blockLines(++n, pluginName(), plan.caption,
                                                  static_cast<std::uint32_t>(plan.start),
                                                  static_cast<std::uint32_t>(plan.total));
            lines.insert(lines.end(), block.begin(), block.end());
        }
        return lines;
    }

private:
    std::filesystem::path folder_;
    int streams_ = 0;
};

inline void DocumentFolder::makeDocument(const std::vector<TitlePlan>& plans) {
    DocumentSession session;
    platform::ui::ScriptedDialogs quiet;
    quiet.answerFile(file(kListingExtension).string());
    session.newDocument();
    for (const TitlePlan& t : plans) ASSERT_TRUE(session.storeCaption(pluginInfo(), result(t)));
    session.closeDocument();
}

}  // namespace document::testing
