#pragma once

// The plug-in side of the three caption exports, written once for every
// caption plug-in.  A plug-in library defines its exports by forwarding to
// one CaptionExports object that knows its title, its author and how to make
// its dialog:
//
//   namespace { caption_plugin::CaptionExports& exports() {
//       static caption_plugin::CaptionExports e(kTitle, kAuthor, makeDialog);
//       return e; } }
//   VELLUMINAR_CAPTION_EXPORTS(exports)
// (which defines PICGetPluginInfo, PICGetCaption and PICCloseForm).
//
// The rules every plug-in keeps (all three run on the host's UI thread):
// - PICGetPluginInfo: a null pointer or a size other than 520 is refused
//   with 1 and nothing written; otherwise version 1 and the two 256-byte
//   fields, zero-padded.
// - PICGetCaption: refused with 1 for a null pointer, size 0, all three
//   times -1, no application object to run a dialog in, or a call made while
//   the dialog runs; a time per frame <= 0 answers 0 at once without a
//   dialog and without touching the result.  Otherwise the dialog is made,
//   given a copy of the 40 parameter bytes and run modally; afterwards the
//   result is copied to the caller only when the dialog says a caption was
//   generated.
// - PICCloseForm: frees the dialog at once (never later, so nothing of the
//   library stays queued in the host's event loop when it is unloaded) and
//   answers 0; 1 when there is no dialog.
// - No exception leaves an export.  A dialog that failed with one is freed
//   before PICGetCaption answers 1, since the host calls no PICCloseForm
//   after a 1.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/plugin_records.h"

namespace caption_plugin {

// What the exports need of a plug-in's dialog.
class CaptionDialog {
public:
    virtual ~CaptionDialog() = default;

    // The host's parameters, copied before the dialog is shown.
    virtual void setParams(const common::PicCaptionParams& params) = 0;
    // Shows the dialog modally and returns when it has closed.  An
    // exception raised by one of its handlers comes out of here.
    virtual void runModal() = 0;
    // A caption was generated (rendered) during the run.
    virtual bool captionReady() const = 0;
    // The result its writer filled; produced stays 0 unless a stream was
    // written completely.
    virtual const common::PicCaptionResult& result() const = 0;
};

class CaptionExports {
public:
    using DialogFactory = std::function<std::unique_ptr<CaptionDialog>()>;

    // `titleGbk` and `authorGbk` fill the 256-byte fields (at most 255
    // bytes are kept, cut on a character boundary).
    CaptionExports(std::string titleGbk, std::string authorGbk, DialogFactory factory);
    ~CaptionExports();
    CaptionExports(const CaptionExports&) = delete;
    CaptionExports& operator=(const CaptionExports&) = delete;

    std::int32_t getPluginInfo(common::PicPluginInfo* info) noexcept;
    std::int32_t getCaption(const common::PicCaptionParams* params,
                            common::PicCaptionResult* result) noexcept;
    std::int32_t closeForm() noexcept;

    // The current dialog (for tests), or nullptr.
    CaptionDialog* dialog() const { return dialog_.get(); }

private:
    std::string title_;
    std::string author_;
    DialogFactory factory_;
    std::unique_ptr<CaptionDialog> dialog_;
    bool running_ = false;
};

// Whether PICGetCaption refuses these parameters (answer 1) before it looks
// at the time per frame.
bool refusesParams(const common::PicCaptionParams* params);

}  // namespace caption_plugin

// Defines the three exports of a plug-in library by forwarding to the
// CaptionExports that `exportsOf()` returns (made on first use, so nothing
// is made at load); a failure to make it answers 1 like any other.
#define VELLUMINAR_CAPTION_EXPORTS(exportsOf)                          \
    std::int32_t PICGetPluginInfo(common::PicPluginInfo* info) {       \
        try {                                                          \
            return exportsOf().getPluginInfo(info);                    \
        } catch (...) {                                                \
            return 1;                                                  \
        }                                                              \
    }                                                                  \
    std::int32_t PICGetCaption(const common::PicCaptionParams* params, \
                               common::PicCaptionResult* result) {     \
        try {                                                          \
            return exportsOf().getCaption(params, result);             \
        } catch (...) {                                                \
            return 1;                                                  \
        }                                                              \
    }                                                                  \
    std::int32_t PICCloseForm() {                                      \
        try {                                                          \
            return exportsOf().closeForm();                            \
        } catch (...) {                                                \
            return 1;                                                  \
        }                                                              \
    }
