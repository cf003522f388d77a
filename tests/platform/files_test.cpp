/*
 * Works on real files in the system's temporary directory to check that a held file turns away
 * conflicting openers until its holder closes it, and that an atomic write replaces its target
 * whole or leaves it as it was. Both tests take their paths from one helper and delete their files
 * as their last step, so an ASSERT that fails earlier leaves them on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/files/exclusive_file.h"

using namespace platform::files;

namespace {

std::filesystem::path freshPath(const char* name) {
    auto path =
        std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    // A leftover under this name would make create() fail, since it refuses existing files. A
    // missing file is no error here, but a non-empty directory would throw.
    std::filesystem::remove(path);
    return path;
}

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(HeldFile, ExclusiveHolderKeepsOthersOut) {
    auto path = freshPath("velluminar_held_");
    HeldFile owner;
    ASSERT_TRUE(owner.create(path, Sharing::Exclusive).ok());
    HeldFile other;
    EXPECT_FALSE(other.create(path, Sharing::Exclusive).ok());  // exists already
    EXPECT_FALSE(other.open(path, Sharing::Shared).ok());
    EXPECT_FALSE(other.open(path, Sharing::Exclusive).ok());
    owner.close();
    EXPECT_FALSE(HeldFile().create(path, Sharing::Shared).ok());  // exists, even unheld
    EXPECT_TRUE(other.open(path, Sharing::Shared).ok());
    HeldFile reader;
    EXPECT_TRUE(reader.open(path, Sharing::Shared).ok());  // shared with every reader
    EXPECT_FALSE(HeldFile().open(path, Sharing::Exclusive).ok());
    // A refused opener keeps no descriptor.
    const auto openFiles = [] {
        // The iterator's own descriptor is counted too, in both calls alike, so it cancels out in
        // the comparison.
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    };
    const auto before = openFiles();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(HeldFile().open(path, Sharing::Exclusive).ok());
    EXPECT_EQ(openFiles(), before);
    std::filesystem::remove(path);
}

TEST(AtomicWrite, ReplacesTheWholeFile) {
    auto path = freshPath("velluminar_atomic_");
    ASSERT_TRUE(writeFileAtomically(path, "first version", 13).ok());
    // Shorter than the first text on purpose: overwriting in place without truncating would leave
    // "secondversion".
    ASSERT_TRUE(writeFileAtomically(path, "second", 6).ok());
    EXPECT_EQ(contents(path), "second");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    EXPECT_FALSE(writeFileAtomically("/nonexistent-dir/x", "a", 1).ok());
    // A temporary file left longer by an earlier crash is written over whole.
    std::ofstream(path.string() + ".tmp") << "a much longer stale temporary";
    ASSERT_TRUE(writeFileAtomically(path, "third", 5).ok());
    EXPECT_EQ(contents(path), "third");
    // A failed replacement leaves neither the old file changed nor a temporary.
    const auto folder = freshPath("velluminar_atomic_folder_");
    // A directory that is not empty cannot be replaced by a file, which makes the write fail at
    // this target.
    std::filesystem::create_directories(folder / "inside");
    EXPECT_FALSE(writeFileAtomically(folder, "x", 1).ok());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
    EXPECT_FALSE(std::filesystem::exists(folder.string() + ".tmp"));
    std::filesystem::remove_all(folder);
    std::filesystem::remove(path);
}
