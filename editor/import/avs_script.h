#pragma once

// The AviSynth script written beside a video: the same base name with the
// extension ".AVS", in GBK with CR LF line ends.  It serves the video to other
// software, or also loads the overlay filter library Avelorn (built into
// filters/ beside the editor) and calls its function Velluminar, so that the
// titles are burnt in when the script is rendered.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/status.h"

namespace avs {

inline constexpr const char* kScriptWritten = "已经成功的生成同名的AVS脚本文件！";
inline constexpr const char* kUnsafePath =
    "视频文件的路径中含有双引号或换行符，不能写入AVS脚本文件！";
inline constexpr const char* kVideoIsScript = "视频文件本身就是AVS脚本文件，不能覆盖它！";
inline constexpr const char* kNotGbk = "路径中含有GBK编码不能表示的字符，不能写入AVS脚本文件！";
inline constexpr const char* kWriteFailed = "写入AVS脚本文件出错！";

// How the script reads the video (the radio group VideoStyle).
enum VideoStyle { FrameServerAvi = 0, PlainVideo = 1, DirectShow = 2, StandardAvi = 3 };
// What the script is for (the radio group AvsStyle).
enum AvsStyle { ForTmpgenc = 0, ForOtherSoftware = 1, ForThisEditor = 2 };

// The overlay filter library, in the folder filters/ of the editor's folder.
std::filesystem::path avelornLibrary(const std::filesystem::path& editorFolder);

// The script's lines (UTF-8) for a video, by style (AddString).
std::vector<std::string> AddString(const std::string& videoPath, int videoStyle, int avsStyle,
                                   const std::filesystem::path& editorFolder);

// The script beside a video: its extension, after the last separator,
// replaced by ".AVS".
std::filesystem::path scriptPathFor(const std::filesystem::path& videoPath);

// Writes `lines` as the script of `videoPath` (OKClick).  Refused, with the
// warning as the message: a video path holding a double quote or a line
// break (it would end the quoted argument), a video that is itself an .AVS
// script (it would be replaced), a line that GBK cannot hold.
platform::Status writeScript(const std::string& videoPath, const std::vector<std::string>& lines);

}  // namespace avs
