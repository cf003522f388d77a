#pragma once

// A folder of its own for one test of a caption plug-in: <tmp>/<prefix>_<suite>_<test>
// with a temp/ inside, and the executable's folder pointed at it, so that the
// hand-over files of the test land there.  Also the texts of the message
// boxes a scripted run showed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/module/module.h"
#include "platform/ui/scripted_dialogs.h"

namespace test_support {

class PluginFolder {
public:
    explicit PluginFolder(const std::string& prefix) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::path(::testing::TempDir()) /
                (prefix + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "temp");
        platform::module::setExecutableFolder(path_);
    }
    ~PluginFolder() { platform::module::setExecutableFolder({}); }
    PluginFolder(const PluginFolder&) = delete;
    PluginFolder& operator=(const PluginFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::vector<std::string> boxTexts(const platform::ui::ScriptedDialogs& dialogs) {
    std::vector<std::string> texts;
    for (const auto& box : dialogs.boxes()) texts.push_back(box.text);
    return texts;
}

}  // namespace test_support
