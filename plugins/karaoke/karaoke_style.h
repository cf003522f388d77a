#pragma once

// The style-file buttons of the karaoke dialog: the current caption's
// fonts, effects, characters, timing and layout saved to a .KCT file and
// applied again from one.  UI thread only.

#include <filesystem>

#include "plugins/karaoke/karaoke_state.h"
#include "plugins/karaoke/karaoke_style_file.h"

namespace karaoke {

inline constexpr const char* kCreateStyleFailedText = "创建参数文件失败！";
inline constexpr const char* kOpenStyleFailedText = "打开参数文件失败！";
inline constexpr const char* kShortStyleFileText = "参数文件不完整，没有读入！";

// What a style file of the current caption holds: the unsung font's face
// (as the user chose it, GBK) and size, both fonts' colours and the effects'
// strokes and gradients, the character table with the timing and layout of
// the controls (row spacing and margins 0 in single-row mode), the stop
// frames, the fades (-1 when unchecked) and the gradient styles; with
// `withExtension` the carried flag and, when there is one, the carried line.
// The state's own table is not touched.
KaraokeStyle styleOf(const KaraokeState& state, bool withExtension);

// Applies a style to the dialog: the quiet reset, then every value of the
// file, the rows and the character list rebuilt from its characters, the
// first character selected and the totals settled.  `shownPath` goes into
// the status bar.
void applyStyle(KaraokeState& state, const KaraokeStyle& style, const std::string& shownPath);

// SaveStyle "存卡拉OK参数": asks for a file and writes the caption's
// 1,552-byte style.  Nothing happens while all three rows are empty.
void SaveStyleClick(KaraokeState& state);
// Writes the caption's style with the carried flag (and line) to `path`
// without a dialog.  True when the file was written; false when the rows
// are empty or the save failed (the user was told, an older file stays).
bool ZalvoSaveStyle(KaraokeState& state, const std::filesystem::path& path);

// LoadStyle "读卡拉OK参数": asks for a style file and applies it.  A
// cancelled or failed load leaves the dialog as it was.
void LoadStyleClick(KaraokeState& state);
// Applies the style file at `path`; false (the user told why, the dialog
// unchanged) when it cannot be read or is too short.
bool ReadTiTleStyle(KaraokeState& state, const std::filesystem::path& path);

}  // namespace karaoke
