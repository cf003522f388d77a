#pragma once

#include <filesystem>

// The registry key through which the editor meets the outside video-editing
// host plug-in: "\Software\Cindralux" with the subkeys "Path" and "Number".
namespace cindralux {

inline constexpr const char* kKey = "\\Software\\Cindralux";
inline constexpr const char* kPathKey = "\\Software\\Cindralux\\Path";
inline constexpr const char* kNumberKey = "\\Software\\Cindralux\\Number";

// Creates both subkeys and publishes the temporary folder (`PathName`) and
// `BmpName` "None"; warns "注册表错误" for each subkey that cannot be opened.
void publish(const std::filesystem::path& executableFolder);

// Deletes "\Software\Cindralux" with its subkeys, when it exists.
void remove();

}  // namespace cindralux
