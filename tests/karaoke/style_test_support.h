#pragma once

// Songs for the automatic parameters and the batch: a frame-parameter file
// built from lyric lines whose characters follow one another at a fixed
// pace, and the style files a series holds.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/karaoke_frame_file.h"
#include "karaoke_test_support.h"
#include "plugins/karaoke/karaoke_style_file.h"

namespace karaoke_test {

// Lyric line `line` (1-based): its characters sung one after another from
// frame `start`, each for `pace` frames.
struct SungLine {
    int line;
    const char* textUtf8;
    int start;
    int pace = 10;
};

inline std::string writeSong(const std::filesystem::path& path, const std::vector<SungLine>& song) {
    auto table = std::make_unique<timing::KaraokeFrameTable>();
    *table = {};
    for (const SungLine& l : song) {
        const std::string text = gbk(l.textUtf8);
        int column = 0;
        for (const platform::text::GbkChar c : platform::text::splitGbkChars(text)) {
            timing::KaraokeFrameRecord& r = table->slot(++table->count);
            r.line = l.line;
            r.column = ++column;
            r.byteCount = static_cast<std::uint8_t>(c.length);
            r.firstByte = static_cast<std::uint8_t>(text[c.offset]);
            r.secondByte = c.length == 2 ? static_cast<std::uint8_t>(text[c.offset + 1]) : 0;
            r.startFrame = l.start + (column - 1) * l.pace;
            r.endFrame = r.startFrame + l.pace;
        }
    }
    EXPECT_TRUE(timing::writeKaraokeFrameFile(path, *table));
    return path.string();
}

// The style files base1.KCT, base2.KCT, ... up to the first missing one.
inline std::vector<karaoke::KaraokeStyle> readSeries(const std::filesystem::path& folder,
                                                     const std::string& prefix) {
    std::vector<karaoke::KaraokeStyle> series;
    for (int n = 1;; ++n) {
        karaoke::KaraokeStyle style;
        if (karaoke::readStyleFile(folder / (prefix + std::to_string(n) + ".KCT"), style) !=
            karaoke::StyleFileError::None)
            return series;
        series.push_back(style);
    }
}

// The row of every character of a style's caption, as digits.
inline std::string rowsOf(const karaoke::KaraokeStyle& style) {
    std::string rows;
    for (int k = 0; k < style.caption.count; ++k)
        rows += static_cast<char>('0' + style.caption.chars[k].row);
    return rows;
}

}  // namespace karaoke_test
