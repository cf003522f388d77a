#include "filters/common/reader_library.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace filters {

bool ReaderLibrary::load(const void* anchor, const char* fileName,
                         std::initializer_list<const char*> exports) {
    unload();
    // The filter's own folder, then the host program's: never a bare name,
    // which the dynamic loader may also look for in the current directory.
    std::vector<std::filesystem::path> folders;
    for (auto folder :
         {platform::module::libraryFolderOf(anchor), platform::module::executableFolder()})
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    std::filesystem::path path;
    for (const auto& folder : folders) {
        std::error_code error;
        if (std::filesystem::is_regular_file(folder / fileName, error)) {
            path = folder / fileName;
            break;
        }
    }
    if (path.empty()) {
        problem_ = std::string(fileName) + " was found neither in " + folders.front().string() +
                   (folders.size() > 1 ? " nor in " + folders.back().string() : std::string());
        return false;
    }
    if (!library_.load(path)) {
        problem_ = library_.error();
        return false;
    }
    for (const char* name : exports) {
        void* address = library_.symbol(name);
        if (!address) {
            problem_ = std::string(fileName) + " has no " + name;
            exports_.clear();
            library_.unload();
            return false;
        }
        exports_[name] = address;
    }
    problem_.clear();
    return true;
}

void ReaderLibrary::unload() {
    exports_.clear();
    library_.unload();
}

}  // namespace filters
