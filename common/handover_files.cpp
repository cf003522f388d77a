/*
 * Builds the handover paths under one temp folder and moves result records through them as raw
 * memory images, so writer and reader must share the record's layout. The path builders and
 * isBatchFileName use the same name constants. Change how batch names are built and that test must
 * follow, or removeBatchFiles leaves files behind.
 */
#include "common/handover_files.h"

#include <fstream>
#include <string>
#include <system_error>

#include "platform/module/module.h"

namespace common::handover {

using platform::Status;

std::filesystem::path tempFolder() { return platform::module::executableFolder() / "temp"; }

std::filesystem::path streamFile() { return tempFolder() / std::string(kStreamFileName); }

std::filesystem::path batchStreamFile(int n) {
    return tempFolder() / (std::to_string(n) + std::string(kStreamFileName));
}

std::filesystem::path batchResultFile(int n) {
    return tempFolder() / (std::to_string(n) + std::string(kResultFileExtension));
}

Status writeResultFile(const std::filesystem::path& path, const PicCaptionResult& result) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Status::failure("cannot create " + path.string());
    out.write(reinterpret_cast<const char*>(&result), sizeof result);
    // Closing flushes the buffer, so a late write error still reaches the test below.
    out.close();
    if (!out) return Status::failure("cannot write " + path.string());
    return Status::success();
}

Status readResultFile(const std::filesystem::path& path, PicCaptionResult& result) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::failure("cannot open " + path.string());
    PicCaptionResult read{};
    in.read(reinterpret_cast<char*>(&read), sizeof read);
    if (in.gcount() != static_cast<std::streamsize>(sizeof read))
        return Status::failure("result file is shorter than a result record: " + path.string());
    result = read;
    return Status::success();
}

bool isBatchFileName(std::string_view name) {
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    // Without a number it is the single title's stream, which removeBatchFiles must spare.
    if (digits == 0) return false;
    // "12.$mm" has two digits and leaves ".$mm", a match; "12a.$mm" leaves "a.$mm", none.
    const std::string_view rest = name.substr(digits);
    return rest == kStreamFileName || rest == kResultFileExtension;
}

void removeBatchFiles() {
    std::error_code error;
    // A missing folder sets error and ends the loop without throwing.
    for (std::filesystem::directory_iterator it(tempFolder(), error), end; !error && it != end;
         it.increment(error)) {
        if (!isBatchFileName(it->path().filename().string())) continue;
        // Kept apart from error, so one failed deletion does not stop the loop.
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
}

}  // namespace common::handover
