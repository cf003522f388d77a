#include "editor/media/media_opener.h"

#include <filesystem>

#include "editor/cindralux_key.h"
#include "editor/media/avi_header.h"
#include "editor/media/media_graph.h"
#include "platform/ui/dialogs.h"

namespace {

const char* const kOpenError = "打开该视频文件出错";
const char* const kNoFrameTime = "不能打开该视频文件";

platform::ui::FileDialogOptions videoDialog() {
    return {"选择视频文件",
            "视频文件(*.asf;*.avi;*.dat;*.mpg;*.vob;*.WMV;*.mp4;*.mpeg;*.rm;*.rmvb;*.avs;*.vdr)|"
            "*.asf;*.avi;*.dat;*.mpg;*.vob;*.WMV;*.mp4;*.mpeg;*.rm;*.rmvb;*.avs;*.vdr",
            "*.asf;*.avi;*.dat;*.vob;*.WMV;*.mp4;*.mpg;*.mpeg;*.rm;*.rmvb;*.avs;*.vdr", ""};
}

platform::ui::FileDialogOptions audioDialog() {
    return {"选择音频文件", "音频文件(*.wav;*.mp3)|*.wav;*.mp3", "*.wav;*.mp3", ""};
}

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

// The part both commands share once a file is chosen.
void MediaOpener::prepare(bool audioMode) {
    window_.leaveStepMode();
    media_.StepMode = false;
    media_.StepPlaying = false;
    media_.StepArmed = false;
    window_.clearLiveArmed();
    window_.setNoVideoPicture(true);
    window_.setKscEnabled(false);
    media_.AudioMode = audioMode;
    media_.AviHeaderTiming = false;
    window_.setTransportEnabled(false);
    graph_.reset();
    window_.setSnapshotEnabled(false);
    window_.renewPluginFrameBitmap();
    media_.AviFrameMicros = 0;
    media_.FrameTime = 0;
}

void MediaOpener::N3Click() {
    // Cancelling changes nothing.
    auto chosen = platform::ui::dialogs().openFile(videoDialog());
    if (!chosen) return;
    prepare(false);
    window_.setNoVideoPicture(false);
    window_.setFileCaption("视频文件：");
    if (!openVideo(*chosen)) return;
    forgetHostFrame();
}

bool MediaOpener::openVideo(const std::string& path) {
    avi_header::FirstBytes first = avi_header::readFirstBytes(path);
    if (!first.opened) platform::ui::dialogs().beep();
    media_.FirstHeaderBytes = first.bytes.value_or(avi_header::HeaderBytes{});
    media_.AviFrameMicros = first.bytes ? avi_header::frameMicros(*first.bytes) : 0;

    platform::Status rendered = graph_.render(path);
    platform::media::Player& player = graph_.player();
    if (!rendered || !player.hasVideo()) {
        platform::ui::dialogs().warning("", kOpenError);
        failed();
        return false;
    }

    media_.VideoWidth = player.sourceWidth();
    media_.VideoHeight = player.sourceHeight();
    if (media_.VideoHeight == 240 || media_.VideoHeight == 480) {
        media_.NtscVideo = true;
        media_.PalVideo = false;
    } else if (media_.VideoHeight == 288 || media_.VideoHeight == 576) {
        media_.PalVideo = true;
        media_.NtscVideo = false;
    }
    window_.VideoSize(media_.VideoWidth, media_.VideoHeight);
    graph_.showVideoWindow(true);
    media_.Width720 = media_.VideoWidth == 720 ? 1 : 0;

    // The time of one frame: the decoder's, else the AVI header's, else
    // measured from the time stamps of the first decoded frames.  The
    // measurement decodes on this thread: no event loop runs meanwhile, so no
    // command can re-enter the open half done.
    media_.MediaDuration = player.duration100ns();
    media_.AverageFrameSeconds = player.rate();
    media_.OpenedRate = player.rate();
    auto frameTime = frame_arithmetic::chooseFrameTime(
        player.averageFrameTime100ns() / 1e7, media_.AviFrameMicros,
        [&]() -> std::optional<double> {
            media_.MeasureCount = 0;
            media_.MeasuredPosition = 0;
            media_.Measuring = true;
            auto measured = platform::media::measureFrameTime(path, kMeasuredFrames);
            media_.Measuring = false;
            if (!measured) return std::nullopt;
            media_.MeasureCount = measured->frames;
            media_.MeasuredPosition = measured->lastTime100ns;
            return measured->mean100ns;
        });
    if (!frameTime) {
        platform::ui::dialogs().warning("", kNoFrameTime);
        failed();
        forgetHostFrame();
        return false;
    }
    media_.AviHeaderTiming = frameTime->origin == frame_arithmetic::FrameTimeOrigin::AviHeader;
    media_.FrameTime = frameTime->value.frameTime100ns;
    media_.FrameTimeExact = frameTime->value.exact100ns;

    media_.GrabFrames = true;
    window_.setGrabMark(true);
    window_.setGrabbing(true);
    finishOpen("视频文件：" + fileName(path));
    window_.setSnapshotEnabled(true);
    window_.setDocumentCommandsEnabled(true);
    return true;
}

void MediaOpener::OpenAudioClick() {
    platform::ui::dialogs().information("",
                                        "使用本功能前要为音频文件选择为何种帧率的视频配音，请选择["
                                        "设置]下的帧速率，便于正确设计字幕。"
                                        "并且只能记录卡拉OK和电影对白帧参数！");
    // Cancelling changes nothing.
    auto chosen = platform::ui::dialogs().openFile(audioDialog());
    if (!chosen) return;
    prepare(true);
    media_.VideoWidth = 640;
    media_.VideoHeight = 384;
    window_.VideoSize(640, 384);
    window_.setFileCaption("音频文件：");
    openAudio(*chosen);
    forgetHostFrame();
}

bool MediaOpener::openAudio(const std::string& path) {
    // A file whose sound cannot be decoded is refused rather than opened
    // with a length of 0.
    platform::Status rendered = graph_.render(path);
    if (!rendered || !graph_.player().hasAudio()) {
        platform::ui::dialogs().warning("", kOpenError);
        failed();
        return false;
    }
    graph_.showVideoWindow(false);
    frame_arithmetic::DubbingTiming timing = frame_arithmetic::dubbingTiming(dubbingRate_);
    media_.AverageFrameSeconds = timing.averageFrameSeconds;
    media_.FrameTime = timing.frameTime100ns;
    media_.FrameTimeExact = timing.frameTimeExact100ns;
    media_.PalVideo = timing.palVideo;
    media_.NtscVideo = timing.ntscVideo;
    window_.setAudioStepPeriodMs(timing.audioStepPeriodMs);
    media_.MediaDuration = graph_.player().duration100ns();
    media_.OpenedRate = 1.0;

    media_.GrabFrames = false;
    window_.setGrabMark(false);
    window_.setGrabbing(false);
    finishOpen("音频文件：" + fileName(path));
    window_.setDocumentCommandsEnabled(false);
    return true;
}

// What a successful open does to the controls, for video and audio alike.
void MediaOpener::finishOpen(const std::string& caption) {
    window_.setTransportEnabled(true);
    window_.setTimelineEnabled(false);
    window_.setSoundBarPosition(graph_.player().volume());
    graph_.run();
    window_.setChangeSpeedEnabled(true);
    media_.CurrentFrame = 0;
    media_.DisplayFps = frame_arithmetic::displayFps(media_.FrameTime);
    media_.WholeFps = frame_arithmetic::wholeFps(media_.FrameTime);
    window_.buildTimeline();
    window_.setTimelineEnabled(true);
    window_.setPlayEnabled(true);
    graph_.pause();
    // Frame 0 again: the graph played for a moment.
    media_.CurrentPosition = 0;
    graph_.seek(0);
    window_.refreshStatusBar();
    media_.SlowRateMarker = false;
    window_.setKscEnabled(true);
    window_.setFileCaption(caption);
    if (graph_.canSeek()) {
        media_.CurrentPosition = graph_.position100ns();
        media_.PositionMs = frame_arithmetic::positionMs(media_.CurrentPosition, media_.PalVideo);
        window_.setTimePanel(frame_arithmetic::timePanelText(
            media_.PositionMs, frame_arithmetic::openedFrame(media_.PositionMs, media_.FrameTime),
            true));
    }
}

// A failed open: the graph is emptied and the whole window is as with no
// medium (time panel, status bar, timeline and video box as at start).
void MediaOpener::failed() {
    graph_.reset();
    media_.FrameTime = 0;
    media_.FrameTimeExact = 0;
    media_.MediaDuration = 0;
    media_.CurrentPosition = 0;
    media_.CurrentFrame = 0;
    media_.DisplayFps = 0;
    media_.WholeFps = 0;
    media_.FrameCount = 0;
    media_.PositionMs = 0;
    media_.VideoWidth = 0;
    media_.VideoHeight = 0;
    media_.Width720 = 0;
    window_.setTransportEnabled(false);
    window_.setTimelineEnabled(false);
    window_.clearTimeline();
    window_.setTimePanel("");
    window_.VideoSize(640, 384);
    window_.setChangeSpeedEnabled(false);
    window_.setSnapshotEnabled(false);
    window_.setNoVideoPicture(true);
    window_.refreshStatusBar();
}

// A file was chosen: the host-frame exchange ends.
void MediaOpener::forgetHostFrame() {
    cindralux::remove();
    media_.HostFrameMode = false;
    media_.CurrentPosition = 0;
    graph_.seek(0);
    if (media_.FrameTime > 0) window_.setPlayEnabled(true);
}
