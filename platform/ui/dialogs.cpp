#include "platform/ui/dialogs.h"

#include <atomic>
#include <filesystem>

#include "platform/ui/qt_dialogs.h"

namespace platform::ui {
namespace {

std::atomic<Dialogs*> installed{nullptr};

}  // namespace

Dialogs& dialogs() {
    static QtDialogs desktop;
    Dialogs* current = installed.load();
    return current ? *current : desktop;
}

Dialogs* setDialogs(Dialogs* replacement) { return installed.exchange(replacement); }

std::string withDefaultExtension(const std::string& fileName, const std::string& defaultExtension) {
    if (std::filesystem::path(fileName).has_extension()) return fileName;
    std::string first = defaultExtension.substr(0, defaultExtension.find(';'));
    if (first.rfind("*", 0) == 0) first.erase(0, 1);
    if (first.empty() || first == ".*") return fileName;
    if (first[0] != '.') first.insert(first.begin(), '.');
    return fileName + first;
}

}  // namespace platform::ui
