/*
 * Exercises the module helpers against what the test process itself has mapped: its own executable
 * folder, the platform library, the system math library and a fixture library. Library objects are
 * loaded, queried and unloaded in that order, and a failed load is read back through error().
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "platform/module/module.h"

using namespace platform::module;

TEST(Module, ExecutableFolderCanBeOverridden) {
    auto real = executableFolder();
    EXPECT_TRUE(std::filesystem::exists(real / "platform_tests"));
    setExecutableFolder("/tmp/somewhere");
    EXPECT_EQ(executableFolder(), "/tmp/somewhere");
    // An empty path drops the override, so the lookup gives the real folder again and later
    // callers don't inherit the made-up one.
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

TEST(Module, KnowsTheFolderOfEachLoadedLibrary) {
    const auto folder = libraryFolderOf(reinterpret_cast<const void*>(&executableFolder));
    EXPECT_TRUE(std::filesystem::exists(folder / "libvelluminar-platform.so")) << folder;
    // A stack variable lies in no loaded library, so the answer is an empty path.
    int local = 0;
    EXPECT_TRUE(libraryFolderOf(&local).empty());
}

// A library loaded to stay mapped keeps its code after it is unloaded; one
// loaded plainly is gone with its last reference.
TEST(Module, AStayMappedLibraryOutlivesItsUnload) {
    const auto stillLoaded = [] {
        // RTLD_NOLOAD maps nothing new and gives a handle just when the library is already there;
        // that handle counts as a reference and must be closed.
        void* handle = dlopen(MODULE_FIXTURE, RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    };
    // Unmapped has to come first: once StayMapped has run, the fixture remains in the process and
    // the plain case could not see it go.
    for (auto residence : {Library::Residence::Unmapped, Library::Residence::StayMapped}) {
        Library lib;
        ASSERT_TRUE(lib.load(MODULE_FIXTURE, residence)) << lib.error();
        EXPECT_TRUE(stillLoaded());
        lib.unload();
        EXPECT_EQ(stillLoaded(), residence == Library::Residence::StayMapped);
    }
}
