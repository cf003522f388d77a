#pragma once

#include <filesystem>
#include <optional>

#include "platform/gdi/bitmap.h"
#include "platform/status.h"

namespace platform::gdi {

// Writes a 24-bit picture as an uncompressed bottom-up BMP file.
Status writeBmp24(const std::filesystem::path& path, const Bitmap& picture);

// Reads an uncompressed 24-bit BMP file (bottom-up or top-down) into a
// top-down picture; an empty optional when the file is not one.
std::optional<Bitmap> readBmp24(const std::filesystem::path& path);

}  // namespace platform::gdi
