#pragma once

// A caption plug-in run from the editor as a user runs it: the library in
// the sandbox's DLL/, a clip opened, a new document and the plug-in's row
// of the grid chosen.

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/main_window.h"
#include "media/clip_folder.h"
#include "support/editor_fixture.h"

class PluginInEditor : public EditorSandbox {
protected:
    // The plug-in library at `library`, copied into DLL/ under its own name.
    explicit PluginInEditor(const char* library) : library_(library) {}

    void SetUp() override {
        EditorSandbox::SetUp();
        std::filesystem::copy_file(library_, folder() / "DLL" / library_.filename());
    }

    // pal25.avi opened, the new document film.FYX made in the folder, and
    // the grid's one plug-in chosen.
    void openClipAndNewDocument(TMain& main) {
        dialogs.answerFile((media_tests::clipFolder() / "pal25.avi").string());
        main.N3Click();
        ASSERT_GT(main.media.FrameTime, 0);
        dialogs.answerFile((folder() / "film.FYX").string());
        main.N4Click();
        ASSERT_EQ(main.DLL->rowCount(), 1);
        main.DLL->setCurrentCell(0, 0);
    }

private:
    std::filesystem::path library_;
};
