/*
 * Builds the surroundings in which a plug-in host can run without a main window. Media state,
 * document and two shared bitmaps are handed to the host together with a window that counts calls
 * and gives preset answers. Tests steer the fake plug-in through environment variables, start a
 * run on the host, then compare the call log, the titles and the recorded boxes.
 */
#pragma once

// The plug-in host with the fake plug-in in the sandbox's DLL/, a title
// document in the sandbox and a window that records what the host did to it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/title_document.h"
#include "editor/plugins/plugin_host.h"
#include "support/editor_fixture.h"

namespace plugins_tests {

// Unset before and after each test, so a setting needs to be made just where it matters. A new
// setting belongs in this list, or it leaks into later tests.
inline const char* const kFakeSettings[] = {
    "VELLUMINAR_FAKE_PLUGIN_INFO",   "VELLUMINAR_FAKE_PLUGIN_CAPTION",
    "VELLUMINAR_FAKE_PLUGIN_CLOSE",  "VELLUMINAR_FAKE_PLUGIN_TITLE",
    "VELLUMINAR_FAKE_PLUGIN_AUTHOR", "VELLUMINAR_FAKE_PLUGIN_TEXT",
    "VELLUMINAR_FAKE_PLUGIN_RESULT", "VELLUMINAR_FAKE_PLUGIN_BATCH_FAULT",
    "VELLUMINAR_FAKE_PLUGIN_PLACE",  "VELLUMINAR_FAKE_PLUGIN_UNCHECKED",
    "VELLUMINAR_FAKE_PLUGIN_DIALOG"};

// The plain fields are what the window answers and the counters are what the host asked of it.
// Tests set the first group before a run and read the second after it.
struct RecordingWindow : plugins::PluginHostWindow {
    bool live = false;
    bool seekable = true;
    // In units of 100 ns: with the fixture's frame time of 400000 (40 ms), frame 8 is at 3200000.
    std::int64_t position = 0;
    int pauses = 0, disarms = 0, titlePages = 0, refreshes = 0, deliveries = 0;
    bool rerun = false;

    bool liveDisplayOn() const override { return live; }
    void pausePlayer() override { ++pauses; }
    void clearLiveArmed() override { ++disarms; }
    bool canSeek() const override { return seekable; }
    std::int64_t playerPosition100ns() const override { return position; }
    void showTitlePage() override { ++titlePages; }
    void titlesChanged() override { ++refreshes; }
    void setRerunEnabled(bool enabled) override { rerun = enabled; }
    void deliverPluginEvents() override { ++deliveries; }
};

class PluginHostTest : public EditorSandbox {
protected:
    void SetUp() override {
        EditorSandbox::SetUp();
        for (const char* name : kFakeSettings) ::unsetenv(name);
        ::setenv("VELLUMINAR_FAKE_PLUGIN_LOG", (folder() / "calls.log").c_str(), 1);
        install("FakeCaption.so", "Fake.so");
        // 40 ms a frame and 100 frames give a medium of 40000000 units, or 4 seconds.
        media.FrameTime = 400000;
        media.MediaDuration = 400000 * 100;
        media.GrabFrames = true;
        liveGrab->bitmap.reset(64, 48, platform::gdi::PixelFormat::Bgr24);
        // The host works on these same objects, so a test can change them between runs and read
        // the host's changes from them.
        host = std::make_unique<plugins::PluginHost>(media, document, window, liveGrab, frame);
        // The base path without an extension; a logo, for example, is stored beside it as
        // film.Log.
        document.setNamed(folder() / "film");
    }
    void TearDown() override {
        // The host goes before the document is forgotten and before the sandbox under both is
        // taken down.
        host.reset();
        document.forget();
        ::unsetenv("VELLUMINAR_FAKE_PLUGIN_LOG");
        for (const char* name : kFakeSettings) ::unsetenv(name);
        EditorSandbox::TearDown();
    }

    // Copies a built fake plug-in into DLL/ (a copy of its own per test).
    void install(const std::string& built, const std::string& as) {
        std::filesystem::copy_file(std::filesystem::path(FAKE_PLUGIN_FOLDER) / built,
                                   folder() / "DLL" / as,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    static void set(const char* name, const std::string& value) {
        ::setenv(name, value.c_str(), 1);
    }
    static void produce(const std::string& what) { set("VELLUMINAR_FAKE_PLUGIN_RESULT", what); }

    // The plug-in's log, one call a line; `names` keeps only the first word.
    std::vector<std::string> log(bool names = true) const {
        std::vector<std::string> lines;
        std::ifstream in(folder() / "calls.log");
        for (std::string line; std::getline(in, line);)
            lines.push_back(names ? line.substr(0, line.find(' ')) : line);
        return lines;
    }
    void clearLog() { std::filesystem::remove(folder() / "calls.log"); }

    struct Range {
        std::int32_t start, total;
        bool operator==(const Range&) const = default;
    };
    // Reduces the document's rows to start and length, in the document's own order, so a test can
    // compare them as one list.
    std::vector<Range> titles() const {
        std::vector<Range> out;
        for (const auto& row : document.titles()) out.push_back({row.startFrame, row.totalFrames});
        return out;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& box : dialogs.boxes()) out.push_back(box.text);
        return out;
    }
    std::filesystem::path temp(const std::string& name) const { return folder() / "temp" / name; }

    MediaState media;
    document::TitleDocument document;
    RecordingWindow window;
    std::shared_ptr<platform::gdi::SharedBitmap> liveGrab =
        std::make_shared<platform::gdi::SharedBitmap>();
    std::shared_ptr<platform::gdi::SharedBitmap> frame =
        std::make_shared<platform::gdi::SharedBitmap>();
    std::unique_ptr<plugins::PluginHost> host;
};

}  // namespace plugins_tests
