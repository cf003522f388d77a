/*
 * Runs the registry functions against a private store file. The fixture points VELLUMINAR_REGISTRY
 * at that file before each test and removes both afterwards, so keys never carry over from one
 * test to the next. The tests create keys, reopen them by path and check what the store then
 * reports.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/registry/registry.h"

using namespace platform::registry;

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side from sharing one store.
        path_ = std::filesystem::temp_directory_path() /
                ("velluminar_registry_" + std::to_string(::getpid()) + ".ini");
        // A run that was cut short may have left a file under the same process id.
        std::filesystem::remove(path_);
        ::setenv("VELLUMINAR_REGISTRY", path_.c_str(), 1);
    }
    void TearDown() override {
        std::filesystem::remove(path_);
        ::unsetenv("VELLUMINAR_REGISTRY");
    }
    std::filesystem::path path_;
};

TEST_F(Registry, OpensOnlyKeysThatWereCreated) {
    EXPECT_EQ(storePath(), path_);
    EXPECT_FALSE(openKey("\\Software\\Cindralux\\Path"));
    ASSERT_TRUE(createKey("\\Software\\Cindralux\\Path"));
    EXPECT_TRUE(openKey("\\Software\\Cindralux\\Path"));
    EXPECT_TRUE(keyExists("\\Software\\Cindralux"));  // the levels above are created too
    EXPECT_FALSE(keyExists("\\Software\\Cindralux\\Number"));
}

TEST_F(Registry, KeepsStringAndIntegerValues) {
    auto key = createKey("\\Software\\Cindralux\\Number");
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->writeString("BmpName", "None"));
    EXPECT_TRUE(key->writeInteger("Value", -42));
    // Reading through a second handle shows that the values reached the store, not just the first
    // key object.
    auto reopened = openKey("\\Software\\Cindralux\\Number");
    EXPECT_EQ(reopened->readString("BmpName"), "None");
    EXPECT_EQ(reopened->readInteger("Value"), -42);
    // A present value that is no integer, here "None", reads as nullopt, the same as a missing
    // one.
    EXPECT_EQ(reopened->readInteger("BmpName"), std::nullopt);
    EXPECT_EQ(reopened->readString("Missing"), std::nullopt);
}

TEST_F(Registry, DeletesAKeyWithItsSubkeys) {
    createKey("\\Software\\Cindralux\\Path")->writeString("PathName", "/x/temp/");
    createKey("\\Software\\Cindralux\\Number");
    createKey("\\Software\\Velluminar");
    EXPECT_TRUE(deleteKey("\\Software\\Cindralux"));
    EXPECT_FALSE(keyExists("\\Software\\Cindralux\\Path"));
    EXPECT_FALSE(keyExists("\\Software\\Cindralux\\Number"));
    EXPECT_TRUE(keyExists("\\Software\\Velluminar"));
    // The key went with the first call, so deleting it again reports false.
    EXPECT_FALSE(deleteKey("\\Software\\Cindralux"));
}
