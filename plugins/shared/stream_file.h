#pragma once

// The picture stream a caption dialog hands to the editor: the file
// temp/<stream name> beside the host's executable, written front to back,
// and the result record that announces it.  Failures are told to the user
// with the dialogs' two warnings and leave the result's produced byte 0.
//
// Use:
//   CaptionStreamFile file;
//   if (!file.create(result)) return;                 // warned
//   for (...) if (!file.writeRecord(r)) return;       // warned, file closed
//   for (...) if (!file.writeBlock(picture)) return;
//   file.finish(result, start, total, captionGbk);    // produced = 1 on success

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "common/picture_record.h"
#include "common/picture_stream.h"
#include "common/plugin_records.h"
#include "platform/gdi/bitmap.h"

namespace caption_plugin {

inline constexpr const char* kCreateFailedText = "创建文件失败！";
inline constexpr const char* kWriteFailedText = "写文件失败！";

// The longest caption kept whole; a longer one keeps its first 254 bytes,
// cut back to a character boundary.
inline constexpr std::size_t kWholeCaptionBytes = 255;
inline constexpr std::size_t kCutCaptionBytes = 254;

// The caption text as a result record holds it.
void setResultCaption(common::PicCaptionResult& result, std::string_view captionGbk);

// What one stream may hold: the editor draws at most 49,999 frame records
// of a document, and every offset in a stream is a signed 32-bit number.
inline constexpr std::int64_t kMaxStreamRecords = 49999;
inline constexpr std::int64_t kMaxStreamBytes = 0x7FFFFFFF;
inline constexpr const char* kTooManyFramesText = "字幕帧数超过49999帧，编辑器无法载入！";
inline constexpr const char* kStreamTooLargeText = "字幕文件超过2GB，不能生成！";

// True when a stream of `records` records and `bytes` bytes in all can be
// written; otherwise false after a warning that says which limit it passes.
bool streamFits(std::int64_t records, std::int64_t bytes);

class CaptionStreamFile {
public:
    // The stream of a single caption (common::handover::streamFile()).
    CaptionStreamFile();
    // Another file, named by the caller.
    explicit CaptionStreamFile(std::filesystem::path path);

    // Clears the result's produced byte, deletes an older file and creates
    // the new one.  A path the result's 256-byte field cannot hold whole is
    // refused before anything is touched, since a cut path would name
    // another file.  False after the warning "创建文件失败！".
    bool create(common::PicCaptionResult& result);

    std::int64_t offset() const { return writer_.offset(); }
    // False after the file was closed and "写文件失败！" shown; the
    // incomplete file stays.
    bool writeRecord(const common::PicFrameRecord& record);
    bool writeBlock(const platform::gdi::ConstImageView& picture);

    // Closes the file and fills the result: start and total frames, the
    // caption, the path and produced = 1.  False (warned) when the close
    // fails.
    bool finish(common::PicCaptionResult& result, std::int32_t startFrame, std::int32_t totalFrames,
                std::string_view captionGbk);

private:
    bool failed();

    std::filesystem::path path_;
    common::PictureStreamWriter writer_;
};

}  // namespace caption_plugin
