/*
 * Runs a caption plug-in on the current frame and stores what it produces. A double-click and a
 * rerun both pass through prepareRun, which pauses, fills params_ and checks the frame, and then
 * runPlugin, which calls the library and hands a produced result to storeProduced. params_ and
 * result_ are reused from run to run, so filling the parameters also clears the produced byte. The
 * plug-in gets the picture as a handle to frame_, not as pixels.
 */
#include "editor/plugins/plugin_host.h"

#include <cstring>

#include "common/plugin_call.h"
#include "editor/media/frame_arithmetic.h"
#include "editor/plugins/plugin_folder.h"
#include "editor/plugins/result_import.h"
#include "editor/space_hook.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_hook.h"

namespace plugins {

namespace {

platform::ui::Dialogs& ui() { return platform::ui::dialogs(); }

// The empty hook for the length of a run; the hook that was installed comes
// back on every way out.
class PluginHookSwap {
public:
    // setMessageHook returns the hook it replaces, which is kept here until the destructor puts it
    // back.
    PluginHookSwap() : previous_(platform::ui::setMessageHook(Plugin)) {}
    ~PluginHookSwap() { platform::ui::setMessageHook(std::move(previous_)); }
    PluginHookSwap(const PluginHookSwap&) = delete;
    PluginHookSwap& operator=(const PluginHookSwap&) = delete;

private:
    platform::ui::MessageHook previous_;
};

}  // namespace

// frameHandle_ is made from the member frame_, since the parameter has been moved from by then.
// This relies on frame_ being declared before frameHandle_.
PluginHost::PluginHost(MediaState& media, document::TitleDocument& document,
                       PluginHostWindow& window,
                       std::shared_ptr<platform::gdi::SharedBitmap> liveGrab,
                       std::shared_ptr<platform::gdi::SharedBitmap> frame)
    : media_(media),
      document_(document),
      window_(window),
      liveGrab_(std::move(liveGrab)),
      frame_(std::move(frame)),
      frameHandle_(platform::gdi::handles::add(frame_)) {
    info_.size = common::kPluginInfoSize;
}

PluginHost::~PluginHost() { platform::gdi::handles::remove(frameHandle_); }

void PluginHost::GetVideoInfo() {
    if (window_.canSeek() && media_.GrabFrames) {
        media_.CurrentPosition = window_.playerPosition100ns();
        media_.CurrentFrame = frame_arithmetic::frameAt(media_.CurrentPosition, media_.FrameTime);
        {
            // Taking both locks in one step avoids a deadlock whatever order another thread takes
            // them in. The copy lets the plug-in work on a picture that later grabs do not change.
            std::scoped_lock both(liveGrab_->lock, frame_->lock);
            frame_->bitmap = liveGrab_->bitmap;
        }
        params_ = {common::kCaptionParamsSize, frameHandle_,
                   media_.FrameTime,           media_.MediaDuration,
                   media_.CurrentPosition,     static_cast<std::uint32_t>(media_.CurrentFrame)};
    } else {
        params_ = {0, 0, -1, -1, -1, 0};
    }
    result_.produced = 0;
}

// The host's frame stands for a medium of 10,000 frames of 10 units each.
void PluginHost::hostFrameParameters() {
    // Frame 250 gives position 2500 of 100000. The frame number is widened before the
    // multiplication, so a large one cannot overflow 32 bits.
    params_ = {common::kCaptionParamsSize,
               frameHandle_,
               10,
               100000,
               std::int64_t{media_.CurrentFrame} * 10,
               static_cast<std::uint32_t>(media_.CurrentFrame)};
    result_.produced = 0;
}

bool PluginHost::frameReady() {
    bool empty;
    {
        // Only the size check holds the lock, so it is not held while the message box is open.
        std::lock_guard guard(frame_->lock);
        empty = frame_->bitmap.width() == 0 || frame_->bitmap.height() == 0;
    }
    if (empty) {
        ui().warning("",
                     "截取图片象素为0，请播放一下任然出现该问题请换解码器或将该视频文件生成AVS脚本"
                     "文件来制作字幕！");
        return false;
    }
    if (!media_.GrabFrames) {
        ui().warning("", "没有截取当前图片，不能制作字幕！请勾选【同步取图】菜单项");
        return false;
    }
    return true;
}

void PluginHost::DLLDblClick(const std::string& fileName) {
    if (!document_.named()) {
        ui().information("", media_.HostFrameMode
                                 ? "请用[无模式字幕下]的子菜单[建立字幕文件]或[打开字幕文件]"
                                   "再双击添加字幕！"
                                 : "请【建立字幕文件】或【打开字幕文件】再双击添加字幕！");
        return;
    }
    if (window_.liveDisplayOn()) {
        ui().information("", "请关闭 【实时字幕功能】 再双击添加字幕！");
        return;
    }
    if (!prepareRun()) return;
    runPlugin(fileName);
    // Remembered whatever the outcome of the run, so DOTiTleClick can try the same library again
    // after a failure.
    lastPlugin_ = fileName;
    window_.setRerunEnabled(!lastPlugin_.empty());
}

void PluginHost::DOTiTleClick() {
    if (lastPlugin_.empty()) return;
    if (prepareRun()) runPlugin(lastPlugin_);
}

bool PluginHost::prepareRun() {
    // The pause comes before GetVideoInfo, which reads the position and copies the grabbed picture
    // in separate steps.
    window_.pausePlayer();
    window_.clearLiveArmed();
    // In host-frame mode no medium is open: the rerun too offers the host's
    // frame.
    if (media_.HostFrameMode)
        hostFrameParameters();
    else
        GetVideoInfo();
    return frameReady();
}

void PluginHost::runPlugin(const std::string& fileName) {
    window_.showTitlePage();
    // Lives to the end of the function, so the error messages and the storing below also run under
    // the empty hook.
    PluginHookSwap swap;
    clearHandoverFolder();
    common::PluginRunHooks hooks;
    hooks.infoFailed = [] { ui().warning("", "向插件传递参数出错"); };
    hooks.beforeUnload = [this] { window_.deliverPluginEvents(); };
    const common::PluginRun run =
        common::runCaptionPlugin(pluginFolder() / fileName, info_, params_, result_, hooks);
    if (!run.loaded) return;
    // Either failure returns before storeProduced, so a result is stored only after both the call
    // and the close succeeded.
    if (run.captionFailed) {
        ui().warning("", "调用插件出错");
        return;
    }
    if (run.closeFailed) {
        ui().warning("", "关闭插件窗口出错");
        return;
    }
    if (run.produced) storeProduced();
}

void PluginHost::storeProduced() {
    // Missing document files are created only now, so a run that produces nothing creates none.
    if (!document_.filesOpen() && !document_.CreateFile()) return;
    if (common::isBatchMarker(result_))
        ContinueKarOK(document_, info_);
    else
        storeSingleResult(document_, info_, result_);
    // Does not depend on the outcome: a batch that stopped early may still have added titles.
    window_.titlesChanged();
}

}  // namespace plugins
