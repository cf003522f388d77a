#pragma once

#include <filesystem>
#include <string>

#include "platform/gdi/bitmap.h"
#include "platform/status.h"
#include "tools/framedump/temp_avi.h"

// The export of the temporary AVI's frames to numbered 24-bit BMP files.
namespace framedump {

// Digits of the frame numbers in the file names: those of the last number.
int nameDigits(int frameCount);

// prefix + n with leading zeros to `digits` + ".bmp"; the prefix is the
// output folder followed by the base name.
std::string bmpName(const std::string& prefix, int n, int digits);

class FrameExport {
public:
    FrameExport() = default;
    ~FrameExport() { close(); }
    FrameExport(const FrameExport&) = delete;
    FrameExport& operator=(const FrameExport&) = delete;

    // Parses the temporary file and opens it for reading the frames.
    AviinitResult open(const std::filesystem::path& temp);
    void close();

    int frameCount() const { return avi_.frameCount(); }
    const TempAvi& avi() const { return avi_; }

    // Reads frame n (0-based) into picture(); a frame shorter than the
    // picture leaves the rest black.  False when it cannot be read.  Each
    // frame is read once: its bytes in the file are released afterwards.
    bool readFrame(int n);
    // The frame read last, rows as the file stores them.
    const platform::gdi::Bitmap& picture() const { return picture_; }
    // Writes picture() as prefix + n + ".bmp".
    platform::Status saveFrame(const std::string& prefix, int n) const;

private:
    TempAvi avi_;
    int fd_ = -1;
    platform::gdi::Bitmap picture_;
};

}  // namespace framedump
