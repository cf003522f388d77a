#pragma once

// A folder of its own for one test, <tmp>/velluminar-<suite>-<test>-<pid>,
// so that tests running at once never share files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace test_support {

// The current test's folder, made anew and empty.
inline std::filesystem::path freshTestFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("velluminar-" + std::string(info->test_suite_name()) +
                                          "-" + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace test_support
