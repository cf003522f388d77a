#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"

// What the overlay filters' tests share: a folder of their own holding a copy
// of a filter (so every test loads a fresh module with fresh module-wide
// state) and, when wanted, a fixture reader beside it; the reader's call log;
// running a host program; reading the readers' stamp back.
namespace filter_tests {

class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Copies `file` into the folder (or into `subfolder` of it); the copy's path.
    std::filesystem::path copy(const std::filesystem::path& file,
                               const std::filesystem::path& subfolder = {}) const;

private:
    std::filesystem::path path_;
};

// Points the fixture readers' log at a file of the folder for its lifetime.
class ReaderLog {
public:
    explicit ReaderLog(const TestFolder& folder);
    ~ReaderLog();
    ReaderLog(const ReaderLog&) = delete;
    ReaderLog& operator=(const ReaderLog&) = delete;

    // The logged calls, one line each.
    std::vector<std::string> lines() const;
    // Only the names of the logged calls ("Korrand OpenFileFunc", ...).
    std::vector<std::string> calls() const;

private:
    std::filesystem::path path_;
};

// The fixture readers (whole, or built without ReadDataFunc).
std::filesystem::path fixtureReader(const char* fileName, bool complete = true);

// True when the library at `path` is loaded in this process.
bool isLoaded(const std::filesystem::path& path);

// Runs `arguments` (the program first) with its output streams going to
// files; the exit status, or -1 when it could not run or did not exit.
int runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& output,
               const std::filesystem::path& errors);

std::string readText(const std::filesystem::path& path);

// The frame number a fixture reader stamped into a bottom-up picture, or -1
// when any row lacks its stamp.
int stampOf(const std::uint8_t* bits, int height, int width, int bytesPerPixel,
            std::ptrdiff_t pitch);
// The same for a picture held top row first.
int stampOf(const platform::gdi::ConstImageView& picture);

}  // namespace filter_tests
