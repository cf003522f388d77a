/*
 * Gives each test an empty temporary folder and points an environment variable at a registry file
 * inside it, so tests share no stored settings; the folder is deleted when the test ends.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/ui/scripted_dialogs.h"

namespace tools_tests {

// A folder of its own, its own registry file and scripted dialogs for one test.
class ToolsSandbox : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("velluminar-tools-" + std::string(info->test_suite_name()) + "-" + info->name() +
                   "-" + std::to_string(::getpid()));
        // Process ids come round again, so what an earlier run left under the same name is cleared
        // first.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        ::setenv("VELLUMINAR_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("VELLUMINAR_REGISTRY");
        std::filesystem::remove_all(folder_);
    }

    const std::filesystem::path& folder() const { return folder_; }

    platform::ui::ScriptedDialogs dialogs;

private:
    std::filesystem::path folder_;
};

}  // namespace tools_tests
