#pragma once

// The messages of the karaoke and dialogue timing pages, as the user sees
// them, and what a command of theirs asks of the page.
namespace timing {

// What a command asks of the window besides showing the new state.
struct Outcome {
    const char* warning = nullptr;  // shown as a warning box
    bool focusInfoPanel = false;    // the keyboard focus goes back to the info panel
};

inline constexpr const char* kReadTextFirst = "请先读入字幕文本";
inline constexpr const char* kOpenTextFailed = "打开字幕文本文件出错！";
// Karaoke page.
inline constexpr const char* kReadKaraokeTextFirst = "请先读入卡拉OK字幕文本文件！";
inline constexpr const char* kOpenKaraokeFrameFileFailed = "打开卡拉OK字幕帧参数文件出错";
inline constexpr const char* kCreateKaraokeFrameFileFailed = "创建卡拉OK字幕帧参数文件出错！";
inline constexpr const char* kLyricsCut = "歌词文本超过10000行，只读入了前10000行！";
// Dialogue page.
inline constexpr const char* kReadDialogueTextFirst = "请先读入电影对白字幕文本文件！";
inline constexpr const char* kOpenMovieFrameFileFailed = "打开电影对白字幕帧参数文件出错";
inline constexpr const char* kCreateMovieFrameFileFailed = "创建电影对白字幕帧参数文件出错！";
inline constexpr const char* kScriptCut =
    "字幕文本超过2048行或某行超过1024字节，超出的部分没有读入！";

}  // namespace timing
