/*
 * Writes a caption stream and announces it in the result record. The order is create, writes,
 * finish: create clears the produced byte, a failed write closes the file, and only a finish whose
 * close succeeded sets the byte again.
 */
#include "plugins/shared/stream_file.h"

#include <system_error>

#include "common/handover_files.h"
#include "plugins/shared/warning.h"

namespace caption_plugin {

void setResultCaption(common::PicCaptionResult& result, std::string_view captionGbk) {
    common::setCaptionText(
        result, captionGbk,
        captionGbk.size() <= kWholeCaptionBytes ? kWholeCaptionBytes : kCutCaptionBytes);
}

bool streamFits(std::int64_t records, std::int64_t bytes) {
    // Both limits are inclusive, so 49999 records pass and 50000 do not. The record count is
    // tested first and names the reason when both limits are passed.
    const char* refusal = records > kMaxStreamRecords ? kTooManyFramesText
                          : bytes > kMaxStreamBytes   ? kStreamTooLargeText
                                                      : nullptr;
    return refusal ? warn(refusal) : true;
}

CaptionStreamFile::CaptionStreamFile() : path_(common::handover::streamFile()) {}

CaptionStreamFile::CaptionStreamFile(std::filesystem::path path) : path_(std::move(path)) {}

bool CaptionStreamFile::create(common::PicCaptionResult& result) {
    result.produced = 0;
    // The path is tried on a scratch record, so a refusal leaves the path in the caller's result
    // alone.
    common::PicCaptionResult probe{};
    bool ok = common::setPicturePath(probe, path_);
    if (ok) {
        std::error_code error;
        // The error is ignored because a missing older file is normal; whether the new file can be
        // created decides.
        std::filesystem::remove(path_, error);
        ok = static_cast<bool>(writer_.create(path_));
    }
    return ok || warn(kCreateFailedText);
}

bool CaptionStreamFile::failed() {
    (void)writer_.close();
    return warn(kWriteFailedText);
}

bool CaptionStreamFile::writeRecord(const common::PicFrameRecord& record) {
    return writer_.writeRecord(record) ? true : failed();
}

bool CaptionStreamFile::writeBlock(const platform::gdi::ConstImageView& picture) {
    return writer_.writeBlock(picture) ? true : failed();
}

bool CaptionStreamFile::finish(common::PicCaptionResult& result, std::int32_t startFrame,
                               std::int32_t totalFrames, std::string_view captionGbk) {
    // Closing comes first, so that a failed close returns before any field of the result is
    // filled.
    if (!writer_.close()) return warn(kWriteFailedText);
    result.startFrame = startFrame;
    result.totalFrames = totalFrames;
    setResultCaption(result, captionGbk);
    common::setPicturePath(result, path_);  // fits: checked by create()
    result.produced = 1;
    return true;
}

}  // namespace caption_plugin
