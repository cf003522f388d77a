/*
 * Serves the host's three caption calls while keeping at most one dialog alive between them.
 * getCaption makes and runs the dialog, then leaves it in dialog_ for closeForm to free, and
 * running_ stops either call from destroying it during its run.
 */
#include "plugins/shared/caption_exports.h"

#include <QApplication>
#include <cstring>

#include "platform/text/gbk.h"

namespace caption_plugin {

bool refusesParams(const common::PicCaptionParams* params) {
    if (!params || params->size == 0) return true;
    // Only all three at -1 are refused; a frameTime of -1 with a real duration passes here, and
    // getCaption then answers 0.
    return params->frameTime == -1 && params->duration == -1 && params->position == -1;
}

CaptionExports::CaptionExports(std::string titleGbk, std::string authorGbk, DialogFactory factory)
    : title_(std::move(titleGbk)), author_(std::move(authorGbk)), factory_(std::move(factory)) {}

CaptionExports::~CaptionExports() = default;

std::int32_t CaptionExports::getPluginInfo(common::PicPluginInfo* info) noexcept {
    try {
        if (!info || info->size != common::kPluginInfoSize) return 1;
        info->version = 1;
        platform::text::setFixedField(info->title, sizeof info->title, title_,
                                      sizeof info->title - 1);
        platform::text::setFixedField(info->author, sizeof info->author, author_,
                                      sizeof info->author - 1);
        return 0;
    } catch (...) {
        return 1;
    }
}

std::int32_t CaptionExports::getCaption(const common::PicCaptionParams* params,
                                        common::PicCaptionResult* result) noexcept {
    if (refusesParams(params)) return 1;
    if (params->frameTime <= 0) return 0;
    // The dialog needs the host's application object and its thread; a
    // call from inside the running dialog would free it under its own feet.
    if (!result || running_ || !qApp) return 1;
    try {
        // A dialog the host has not closed is freed first, so two never exist together.
        dialog_.reset();
        dialog_ = factory_();
        if (!dialog_) return 1;
        dialog_->setParams(*params);
        running_ = true;
        // Clears the flag during unwinding too; otherwise one exception would make later calls
        // answer 1 as if the dialog still ran.
        struct Running {
            bool& flag;
            ~Running() { flag = false; }
        } running{running_};
        dialog_->runModal();
        // Ready means rendered, so the copied result can still have produced at 0.
        if (dialog_->captionReady()) std::memcpy(result, &dialog_->result(), sizeof *result);
        return 0;
    } catch (...) {
        dialog_.reset();
        return 1;
    }
}

std::int32_t CaptionExports::closeForm() noexcept {
    if (!dialog_ || running_) return 1;
    dialog_.reset();  // destructors do not throw
    return 0;
}

}  // namespace caption_plugin
