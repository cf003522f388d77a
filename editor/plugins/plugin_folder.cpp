/*
 * Builds the rows of the plug-in grid in two passes: SearchDLL first collects and sorts the
 * library names of a folder, then probes each library and keeps those that answer. One `info`
 * record serves all the probes, so a row is built from it before the next library is asked.
 */
#include "editor/plugins/plugin_folder.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "common/plugin_call.h"
#include "platform/module/module.h"

namespace plugins {

namespace fs = std::filesystem;

fs::path pluginFolder() { return platform::module::executableFolder() / "DLL"; }

bool isLibraryName(const std::string& fileName) {
    constexpr std::string_view suffix = ".so";
    // A bare ".so" is refused, and a shorter name never reaches the iterator subtraction below.
    if (fileName.size() <= suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), fileName.end() - suffix.size(),
                      [](char a, char b) {
                          // tolower is undefined for negative values, which bytes above 127 would
                          // give where char is signed.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

std::vector<PluginListing> SearchDLL(const fs::path& folder, common::PicPluginInfo& info) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (isLibraryName(name) && !it->is_directory(error)) names.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the rows in the same order from one search to
    // the next.
    std::sort(names.begin(), names.end());
    std::vector<PluginListing> listed;
    for (const std::string& name : names) {
        if (!common::probeCaptionPlugin(folder / name, info)) continue;
        listed.push_back({common::pluginTitle(info), common::pluginAuthor(info), name});
    }
    return listed;
}

}  // namespace plugins
