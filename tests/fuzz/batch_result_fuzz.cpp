// Feeds arbitrary bytes as a batch item's result file (n + ".$mm") to the
// reader the editor imports with: a file shorter than a result record is
// refused and leaves the record as it was, a longer one gives its first 528
// bytes, and its text fields read within their bounds.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "common/handover_files.h"

namespace {

// The file each input is written to, removed when the fuzzer ends.
struct InputFile {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("batch_result_fuzz_" + std::to_string(::getpid()) + ".$mm");
    ~InputFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const InputFile input;
    const std::filesystem::path& path = input.path;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    common::PicCaptionResult result;
    std::memset(&result, 0xA5, sizeof result);
    common::PicCaptionResult before = result;
    const bool read = static_cast<bool>(common::handover::readResultFile(path, result));
    if (size < sizeof result) {
        if (read || std::memcmp(&result, &before, sizeof result) != 0) std::abort();
        return 0;
    }
    if (!read || std::memcmp(&result, data, sizeof result) != 0) std::abort();
    if (common::picturePathText(result).size() > sizeof result.picturePath ||
        common::captionText(result).size() > sizeof result.caption)
        std::abort();
    (void)common::picturePathOf(result);
    (void)common::isBatchMarker(result);
    return 0;
}
