// The plug-in library's three exports: the rolling caption dialog behind
// the caption exports' common rules.

#include "common/plugin_exports.h"
#include "platform/text/gbk.h"
#include "plugins/rolling/caption_form.h"
#include "plugins/shared/caption_exports.h"

namespace {

caption_plugin::CaptionExports& exports() {
    static caption_plugin::CaptionExports plugin(
        platform::text::utf8ToGbk(rolling::kTitle), platform::text::utf8ToGbk("Velluminar 字幕组"),
        [] { return std::make_unique<rolling::RollingCaptionDialog>(); });
    return plugin;
}

}  // namespace

VELLUMINAR_CAPTION_EXPORTS(exports)
