#pragma once

#include <initializer_list>
#include <map>
#include <string>

#include "platform/module/module.h"

// A title-reader library as the overlay filters load it: looked up in the
// folder of the filter library first and then in the host program's folder
// (never in the current directory), with every export the filter calls
// bound by name.  A reader that is missing, or lacks any of them, is
// not used at all: the filter copies its frames unpainted.
namespace filters {

class ReaderLibrary {
public:
    // `anchor` is an address inside the filter library.  True when the reader
    // loaded with every one of `exports`; else nothing stays loaded and
    // problem() says why.
    bool load(const void* anchor, const char* fileName, std::initializer_list<const char*> exports);
    bool loaded() const { return library_.loaded(); }
    const std::string& problem() const { return problem_; }

    // A bound export; nullptr when the reader is not loaded.
    template <typename Function>
    Function* function(const char* name) const {
        auto found = exports_.find(name);
        return found == exports_.end() ? nullptr : reinterpret_cast<Function*>(found->second);
    }

    void unload();

private:
    platform::module::Library library_;
    std::map<std::string, void*> exports_;
    std::string problem_;
};

}  // namespace filters
