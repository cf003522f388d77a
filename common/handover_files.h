#pragma once

// The files through which a caption plug-in hands its pictures to the
// editor, all in the folder temp beside the editor's executable.

#include <filesystem>
#include <string_view>

#include "common/plugin_records.h"
#include "platform/status.h"

namespace common::handover {

// The picture stream of a single title, and the stem of the batch names.
inline constexpr std::string_view kStreamFileName = "user@example.com";
// Extension of a batch item's result record file.
inline constexpr std::string_view kResultFileExtension = ".$mm";

// temp/ beside the executable (platform::module::executableFolder()).
std::filesystem::path tempFolder();

// temp/user@example.com
std::filesystem::path streamFile();

// Batch item n (1, 2, 3, ...): temp/<n>user@example.com and temp/<n>.$mm,
// n in decimal without leading zeros.
std::filesystem::path batchStreamFile(int n);
std::filesystem::path batchResultFile(int n);

// A batch item's result file holds the 528-byte result record and nothing else.
platform::Status writeResultFile(const std::filesystem::path& path, const PicCaptionResult& result);
// Reads the first 528 bytes; a shorter file is refused and `result` is left as it was.
platform::Status readResultFile(const std::filesystem::path& path, PicCaptionResult& result);

// "<n>user@example.com" or "<n>.$mm" with n one or more decimal digits: a
// batch item's file.
bool isBatchFileName(std::string_view name);
// Deletes every batch item's file in temp/ (what an earlier, perhaps
// interrupted, batch left), so that a new batch is read alone.
void removeBatchFiles();

}  // namespace common::handover
