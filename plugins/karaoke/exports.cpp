// The plug-in library's three exports: the karaoke dialog behind the
// caption exports' common rules.

#include "common/plugin_exports.h"
#include "platform/text/gbk.h"
#include "plugins/karaoke/caption_form.h"
#include "plugins/shared/caption_exports.h"

namespace {

caption_plugin::CaptionExports& exports() {
    static caption_plugin::CaptionExports plugin(
        platform::text::utf8ToGbk("卡拉OK字幕"), platform::text::utf8ToGbk("Velluminar 字幕组"),
        [] { return std::make_unique<karaoke::KaraokeCaptionDialog>(); });
    return plugin;
}

}  // namespace

VELLUMINAR_CAPTION_EXPORTS(exports)
