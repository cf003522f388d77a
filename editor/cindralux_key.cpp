/*
 * Writes and removes the registry values, detecting failure by opening each subkey after creating
 * it.
 */
#include "editor/cindralux_key.h"

#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"

namespace cindralux {
namespace {

void warnRegistryError() { platform::ui::dialogs().warning("", "注册表错误"); }

}  // namespace

void publish(const std::filesystem::path& executableFolder) {
    using namespace platform::registry;
    createKey(kPathKey);
    createKey(kNumberKey);
    if (auto path = openKey(kPathKey)) {
        // The path's / operator leaves no trailing separator, so one is added: /opt/ed gives
        // /opt/ed/temp/.
        path->writeString("PathName", (executableFolder / "temp").string() + "/");
        path->writeString("BmpName", "None");
    } else {
        warnRegistryError();
    }
    // The number key gets no value here; opening it only tests that it exists.
    if (!openKey(kNumberKey)) warnRegistryError();
}

void remove() {
    if (platform::registry::keyExists(kKey)) platform::registry::deleteKey(kKey);
}

}  // namespace cindralux
