#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/module/module.h"
#include "platform/ui/scripted_dialogs.h"
#include "tests/support/test_folder.h"

// A sandbox for one editor test: its own executable folder (with DLL/ and
// temp/), its own registry file and scripted dialogs.
class EditorSandbox : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = test_support::freshTestFolder();
        std::filesystem::create_directories(folder_ / "DLL");
        std::filesystem::create_directories(folder_ / "temp");
        platform::module::setExecutableFolder(folder_);
        ::setenv("VELLUMINAR_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
    }
    void TearDown() override {
        platform::module::setExecutableFolder({});
        ::unsetenv("VELLUMINAR_REGISTRY");
        std::filesystem::remove_all(folder_);
    }

    const std::filesystem::path& folder() const { return folder_; }

    platform::ui::ScriptedDialogs dialogs;

private:
    std::filesystem::path folder_;
};
