#include <gtest/gtest.h>

#include "platform/module/module.h"

using namespace platform::module;

TEST(Module, ExecutableFolderCanBeOverridden) {
    auto real = executableFolder();
    EXPECT_TRUE(std::filesystem::exists(real / "platform_tests"));
    setExecutableFolder("/tmp/somewhere");
    EXPECT_EQ(executableFolder(), "/tmp/somewhere");
    setExecutableFolder({});
    EXPECT_EQ(executableFolder(), real);
}

TEST(Module, LoadsLibrariesAndBindsExportsByName) {
    Library lib;
    ASSERT_TRUE(lib.load("libm.so.6")) << lib.error();
    auto* cosine = lib.function<double(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(lib.symbol("no_such_export"), nullptr);
    lib.unload();
    EXPECT_FALSE(lib.loaded());
    EXPECT_FALSE(lib.load("/nonexistent/lib.so"));
    EXPECT_FALSE(lib.error().empty());
}
