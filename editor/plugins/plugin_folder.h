#pragma once

// The caption plug-ins of the folder DLL/ beside the executable, as the
// plug-in grid lists them.

#include <filesystem>
#include <string>
#include <vector>

#include "common/plugin_records.h"

namespace plugins {

// One row of the plug-in grid: the plug-in's own title and author (GBK) and
// the library's file name without its folder.
struct PluginListing {
    std::string title;
    std::string author;
    std::string fileName;
};

// DLL/ beside the executable.
std::filesystem::path pluginFolder();

// True for a library file name: ending in ".so", in any case.
bool isLibraryName(const std::string& fileName);

// Every library of `folder` (in name order) whose PICGetPluginInfo answers 0
// for `info`; each is loaded, asked and unloaded again.  A missing folder
// lists nothing.
std::vector<PluginListing> SearchDLL(const std::filesystem::path& folder,
                                     common::PicPluginInfo& info);

}  // namespace plugins
