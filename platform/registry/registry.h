#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Keys and values under the current user, kept in one INI file:
// $VELLUMINAR_REGISTRY when set (tests), else
// $XDG_CONFIG_HOME/velluminar/registry.ini (~/.config when unset).
// Key paths are written as on the original platform, "\Software\Cindralux\Path".
// Every call reads and writes the file afresh, so the values are shared with
// other processes (the outside host plug-in, the document chooser).
namespace platform::registry {

std::filesystem::path storePath();

// An open key.  Values are written to the file at once.
class Key {
public:
    const std::string& path() const { return path_; }

    bool writeString(std::string_view name, std::string_view value);
    bool writeInteger(std::string_view name, std::int32_t value);
    std::optional<std::string> readString(std::string_view name) const;
    std::optional<std::int32_t> readInteger(std::string_view name) const;
    bool deleteValue(std::string_view name);

private:
    friend std::optional<Key> openKey(std::string_view path);
    friend std::optional<Key> createKey(std::string_view path);
    explicit Key(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

// Creates the key and every missing key above it; opens it when it exists.
std::optional<Key> createKey(std::string_view path);

// Opens an existing key without creating it.
std::optional<Key> openKey(std::string_view path);

bool keyExists(std::string_view path);

// Deletes the key with all its subkeys and values; false when it did not exist.
bool deleteKey(std::string_view path);

}  // namespace platform::registry
