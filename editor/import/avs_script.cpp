/*
 * Composes AviSynth script lines for a video and writes them to a file beside it. AddString only
 * makes text, so it can be shown before anything is stored. writeScript makes its checks and
 * converts every line before the one write at its end, so a refusal leaves an existing script as
 * it was.
 */
#include "editor/import/avs_script.h"

#include <algorithm>
#include <cctype>

#include "platform/files/exclusive_file.h"
#include "platform/text/gbk.h"

namespace avs {

namespace {

std::string call(const char* function, const std::string& argument) {
    return std::string(function) + "(\"" + argument + "\")";
}

bool isAvsExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".avs";
}

}  // namespace

std::filesystem::path avelornLibrary(const std::filesystem::path& editorFolder) {
    return editorFolder / "filters" / "Avelorn.so";
}

std::vector<std::string> AddString(const std::string& videoPath, int videoStyle, int avsStyle,
                                   const std::filesystem::path& editorFolder) {
    // Any other style, including the -1 of a radio group with nothing checked, reads through
    // DirectShowSource.
    const bool aviSource = videoStyle == FrameServerAvi || videoStyle == StandardAvi;
    std::vector<std::string> lines = {
        call(aviSource ? "AviSource" : "DirectShowSource", videoPath)};
    if (avsStyle == ForTmpgenc) lines.push_back("ConvertToRGB24");
    if (avsStyle == ForOtherSoftware) {
        // The order matters: AviSynth runs the lines from the top, so the library must be loaded
        // before its function Velluminar is called, which then gets the clip as RGB24.
        lines.push_back(call("LoadPlugin", avelornLibrary(editorFolder).string()));
        lines.push_back("ConvertToRGB24");
        lines.push_back("Velluminar");
    }
    return lines;
}

std::filesystem::path scriptPathFor(const std::filesystem::path& videoPath) {
    std::filesystem::path script = videoPath;
    // Only the last extension goes: "clip.part1.avi" gives "clip.part1.AVS".
    return script.replace_extension(".AVS");
}

platform::Status writeScript(const std::string& videoPath, const std::vector<std::string>& lines) {
    if (videoPath.find_first_of("\"\r\n") != std::string::npos)
        return platform::Status::failure(kUnsafePath);
    const std::filesystem::path script = scriptPathFor(videoPath);
    // On a file system that ignores case "x.avs" is the script's own name.
    std::error_code ignored;
    // equivalent also catches a link to the same file. When no script exists yet it reports an
    // error and returns false, which lets the write go on.
    if (isAvsExtension(videoPath) || std::filesystem::equivalent(script, videoPath, ignored))
        return platform::Status::failure(kVideoIsScript);

    std::string text;
    for (const std::string& line : lines) {
        const std::string gbk = platform::text::utf8ToGbk(line);
        // Converting back shows whether a character was lost, which would make the script name a
        // different file.
        if (platform::text::gbkToUtf8(gbk) != line) return platform::Status::failure(kNotGbk);
        text += gbk + "\r\n";
    }
    if (!platform::files::writeFileAtomically(script, text.data(), text.size()))
        return platform::Status::failure(kWriteFailed);
    return platform::Status::success();
}

}  // namespace avs
