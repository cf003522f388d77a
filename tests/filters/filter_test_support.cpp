/*
 * Gives a test a throwaway folder, copies a filter and its reader into it, and reads back what
 * they did. The reader's log path travels in an environment variable, which reaches readers loaded
 * in this process and, because runProgram passes the environment on, those loaded by a child
 * program. A log's folder must therefore outlive it. Frames are judged by the stamp that stampOf
 * finds in their rows.
 */
#include "tests/filters/filter_test_support.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/fixtures/readers/reader_stamp.h"

extern char** environ;

namespace filter_tests {

TestFolder::TestFolder() {
    std::random_device random;
    // The process id keeps test processes running side by side apart, the random number several
    // folders of one process.
    path_ = std::filesystem::temp_directory_path() /
            ("velluminar-filters-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TestFolder::~TestFolder() {
    // The overload taking an error code reports a failed removal instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TestFolder::copy(const std::filesystem::path& file,
                                       const std::filesystem::path& subfolder) const {
    const auto folder = path_ / subfolder;
    std::filesystem::create_directories(folder);
    const auto target = folder / file.filename();
    std::filesystem::copy_file(file, target, std::filesystem::copy_options::overwrite_existing);
    return target;
}

ReaderLog::ReaderLog(const TestFolder& folder) : path_(folder.path() / "reader.log") {
    // The variable is process-wide, so two logs alive at once would share the later path, and the
    // first destroyed would unset it for both.
    setenv("VELLUMINAR_READER_LOG", path_.c_str(), 1);
}

ReaderLog::~ReaderLog() { unsetenv("VELLUMINAR_READER_LOG"); }

std::vector<std::string> ReaderLog::lines() const {
    std::vector<std::string> lines;
    // A log that was never written does not open and gives an empty list, which tests read as "no
    // call was made".
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> ReaderLog::calls() const {
    std::vector<std::string> calls;
    for (const auto& line : lines()) {
        // Cuts at the second space: "Korrand ReadDataFunc 0x10 3" becomes "Korrand ReadDataFunc".
        // A line of two words has no such space, and substr then takes it whole.
        auto second = line.find(' ', line.find(' ') + 1);
        calls.push_back(line.substr(0, second));
    }
    return calls;
}

std::filesystem::path fixtureReader(const char* fileName, bool complete) {
    std::filesystem::path folder = READER_FIXTURE_DIR;
    return complete ? folder / fileName : folder / "incomplete" / fileName;
}

bool isLoaded(const std::filesystem::path& path) {
    // RTLD_NOLOAD only looks the library up, but a hit still adds a reference, which dlclose gives
    // back so that the question does not keep the library loaded.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

int runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& output,
               const std::filesystem::path& errors) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t child = 0;
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    // A child ended by a signal has no exit status and counts as -1.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int stampOf(const std::uint8_t* bits, int height, int width, int bytesPerPixel,
            std::ptrdiff_t pitch) {
    if (height <= 0 || width <= 0) return -1;
    // The first pixel's low two bytes name the frame, so 2, 1 is frame 258; each row's first and
    // last pixels must then agree with it.
    const int frame = bits[0] | bits[1] << 8;
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* row = bits + r * pitch;
        std::uint8_t expected[3];
        fixtures::readers::stampPixel(expected, frame, r);
        for (const std::uint8_t* pixel :
             {row, row + static_cast<std::ptrdiff_t>(width - 1) * bytesPerPixel})
            if (pixel[0] != expected[0] || pixel[1] != expected[1] || pixel[2] != expected[2])
                return -1;
    }
    return frame;
}

int stampOf(const platform::gdi::ConstImageView& picture) {
    if (picture.empty()) return -1;
    // Stored row 0 is the bottom picture row.
    return stampOf(picture.row(picture.height - 1), picture.height, picture.width,
                   platform::gdi::bytesPerPixel(picture.format), -picture.stride);
}

}  // namespace filter_tests
