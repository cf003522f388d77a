#include "editor/media/media_graph.h"

#include <QVBoxLayout>

#include "editor/media/frame_grabber.h"
#include "platform/media/video_widget.h"

MediaGraph::MediaGraph(QWidget* videoBox, platform::media::PlayerOptions options)
    : player_(options), video_(new platform::media::VideoWidget(videoBox)) {
    video_->setObjectName(QStringLiteral("VideoRenderer"));
    auto* layout = new QVBoxLayout(videoBox);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(video_);
    video_->hide();
    player_.setVideoRenderer(video_);
}

MediaGraph::~MediaGraph() {
    detach();
    player_.close();
    player_.setVideoRenderer(nullptr);
}

void MediaGraph::attach(FrameGrabber* grabber, TMySampleGrabber* compositor) {
    player_.setGrabHook(
        [grabber](const platform::gdi::ConstImageView& pixels, std::int64_t time100ns) {
            grabber->SampleGrabberBuffer(pixels, time100ns);
        });
    player_.setCompositeHook(
        [compositor](platform::media::VideoSample& sample) { compositor->BufferCB(sample); });
}

void MediaGraph::detach() {
    player_.setGrabHook({});
    player_.setCompositeHook({});
}

platform::Status MediaGraph::render(const std::filesystem::path& path) {
    video_->clear();
    return player_.open(path);
}

void MediaGraph::reset() {
    player_.close();
    video_->clear();
    video_->hide();
}

void MediaGraph::showVideoWindow(bool shown) { video_->setVisible(shown); }

void MediaGraph::seek(std::int64_t position100ns) {
    if (player_.isOpen()) player_.seek(position100ns);
}

void MediaGraph::setRate(double rate) {
    if (player_.isOpen()) player_.setRate(rate);
}
