#pragma once

// WriteTiTle "自动生成卡拉OK字幕": a numbered series of style files
// rendered one after another into the batch files of the temp folder, item
// n as the picture stream n + "user@example.com" and its result record
// n + ".$mm", and the dialog's result set to the batch mark, from which the
// editor imports the items in order.  UI thread only.
//
// A batch is all or nothing for the editor: files an earlier batch left are
// deleted first, and the mark is set only when every item of the series
// was written and there was at least one; otherwise the dialog stays open
// and hands nothing back.

#include <functional>

#include "plugins/karaoke/karaoke_state.h"

namespace karaoke {

inline constexpr const char* kBatchInfo = "使用本功能,首先要自动生成卡拉OK参数。";
inline constexpr const char* kBadSeriesNameText = "该文件名不符合要求！";
inline constexpr const char* kEmptySeriesText = "没有找到第一个卡拉OK参数文件，没有生成字幕！";
// Followed by the item's number and kBatchStoppedTail.
inline constexpr const char* kBatchStoppedHead = "第";
inline constexpr const char* kBatchStoppedTail = "个卡拉OK字幕没有生成，自动生成字幕已停止！";

inline constexpr int kMaxBatchItems = 9999;

enum class BatchEnd {
    StayOpen,  // nothing to hand back; the dialog goes on
    Close,     // the dialog closes: cancelled, or the batch mark is set
};

// Asks for a file of the series and renders it.  `busy` is told true while
// an item's stream is being written and false afterwards (the dialog shows
// the hourglass then).  Rendering runs without the font dialog; that flag
// is cleared again however the batch ends.
BatchEnd WriteTiTleClick(KaraokeState& state, const std::function<void(bool)>& busy = {});

}  // namespace karaoke
