#include "platform/module/module.h"

#include <dlfcn.h>

#include <mutex>

namespace platform::module {
namespace {

std::mutex folderLock;
std::filesystem::path folderOverride;

}  // namespace

std::filesystem::path executableFolder() {
    {
        std::lock_guard guard(folderLock);
        if (!folderOverride.empty()) return folderOverride;
    }
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path();
    return exe.parent_path();
}

void setExecutableFolder(const std::filesystem::path& folder) {
    std::lock_guard guard(folderLock);
    folderOverride = folder;
}

std::filesystem::path libraryFolderOf(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return {};
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(info.dli_fname, error);
    return error ? std::filesystem::path() : path.parent_path();
}

Library& Library::operator=(Library&& other) noexcept {
    if (this != &other) {
        unload();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

bool Library::load(const std::filesystem::path& path, Residence residence) {
    unload();
    // RTLD_LOCAL keeps each plug-in's symbols to itself; every plug-in
    // exports the same names.
    int flags = RTLD_NOW | RTLD_LOCAL;
    if (residence == Residence::StayMapped) flags |= RTLD_NODELETE;
    handle_ = dlopen(path.c_str(), flags);
    if (!handle_) {
        const char* message = dlerror();
        error_ = message ? message : "cannot load " + path.string();
        return false;
    }
    error_.clear();
    return true;
}

void* Library::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

void Library::unload() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace platform::module
