/*
 * Gives each test a fresh folder, removed with its contents afterwards, and helpers to read and
 * write raw bytes there, so that tests can compare files byte for byte.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_folder.h"

// A folder of its own for one test's files.
class TimingFolder : public ::testing::Test {
protected:
    void SetUp() override { folder_ = test_support::freshTestFolder(); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    const std::filesystem::path& folder() const { return folder_; }

    static std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeBytes(const std::filesystem::path& path, const void* bytes, std::size_t size) {
        // Binary mode keeps line ends as given, and truncation means a shorter file leaves no tail
        // of the one before it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    // Only the files of this folder's top level, by name.
    std::vector<std::string> fileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted to make comparisons
        // repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path folder_;
};
