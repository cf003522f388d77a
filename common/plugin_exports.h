#pragma once

// The three functions every caption plug-in library exports, bound by name.
// Each returns 0 for done (also when the user cancelled or there was nothing
// to do) and 1 for refused or failed; no exception may leave one.

#include <cstdint>

#include "common/plugin_records.h"

#define VELLUMINAR_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace common {

inline constexpr const char* kGetPluginInfoName = "PICGetPluginInfo";
inline constexpr const char* kGetCaptionName = "PICGetCaption";
inline constexpr const char* kCloseFormName = "PICCloseForm";

using GetPluginInfoFunction = std::int32_t(PicPluginInfo* info);
using GetCaptionFunction = std::int32_t(const PicCaptionParams* params, PicCaptionResult* result);
using CloseFormFunction = std::int32_t();

}  // namespace common

// Fills version, title and author; 1 for a null pointer or a size other than 520.
VELLUMINAR_PLUGIN_EXPORT std::int32_t PICGetPluginInfo(common::PicPluginInfo* info);
// Runs the plug-in's modal dialog on the caller's thread; the result is
// written only when a caption was produced.
VELLUMINAR_PLUGIN_EXPORT std::int32_t PICGetCaption(const common::PicCaptionParams* params,
                                                    common::PicCaptionResult* result);
// Releases the dialog of the last PICGetCaption; 1 when there is none.
VELLUMINAR_PLUGIN_EXPORT std::int32_t PICCloseForm();
