#pragma once

#include <filesystem>
#include <string>

namespace platform::module {

// The folder of the running executable (from /proc/self/exe), or the folder
// set by setExecutableFolder.  Plug-ins (DLL/), temporary pictures (temp/)
// and the help file are found relative to it.
std::filesystem::path executableFolder();

// Points executableFolder() at another folder, so that tests get a DLL/ and
// temp/ of their own.  An empty path goes back to the real folder.
void setExecutableFolder(const std::filesystem::path& folder);

// The folder of the loaded library (or executable) that holds `address`, as
// it was loaded; empty when no loaded object holds it.
std::filesystem::path libraryFolderOf(const void* address);

// A dynamically loaded library.  Unloads itself when destroyed.
class Library {
public:
    Library() = default;
    ~Library() { unload(); }
    Library(Library&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Library& operator=(Library&& other) noexcept;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // What unloading does to the library's code.
    enum class Residence {
        Unmapped,    // the code goes when the last reference is unloaded
        StayMapped,  // the code stays mapped for the life of the process, so
                     // whatever the library handed out (a widget's virtual
                     // table, a queued call) never points into freed pages
    };

    // Loads the library at `path`; false (with error() telling why) on failure.
    bool load(const std::filesystem::path& path, Residence residence = Residence::Unmapped);
    bool loaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }

    // The address of an export, or nullptr when the library has none by that name.
    void* symbol(const char* name) const;
    template <typename Function>
    Function* function(const char* name) const {
        return reinterpret_cast<Function*>(symbol(name));
    }

    void unload();

private:
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace platform::module
