#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "editor/media/transport.h"
#include "platform/media/player.h"
#include "platform/status.h"

class FrameGrabber;
class QWidget;
class TMySampleGrabber;
namespace platform::media {
class VideoWidget;
}

// The editor's filter graph: the player, its video window inside the video
// box, and the two sample grabbers joined to it.  UI thread.
class MediaGraph : public TransportPlayer {
public:
    explicit MediaGraph(QWidget* videoBox, platform::media::PlayerOptions options = {});
    ~MediaGraph() override;

    // Joins the grabbers: every video sample goes to `grabber`, then to
    // `compositor`, then to the video window.  Neither is owned.
    void attach(FrameGrabber* grabber, TMySampleGrabber* compositor);
    // After this no sample callback runs; the grabbers may be freed.
    void detach();

    // Renders a file: opens it paused on frame 0.
    platform::Status render(const std::filesystem::path& path);
    // Stops and empties the graph.
    void reset();
    bool isOpen() const { return player_.isOpen(); }
    platform::media::Player& player() { return player_; }
    platform::media::VideoWidget* videoWindow() const { return video_; }
    // Called on the UI thread when playback reaches the end of the file.
    void setEndOfStreamHandler(std::function<void()> handler) {
        player_.setEndOfStreamHandler(std::move(handler));
    }
    // Shows or hides the video window over the video box's brush.
    void showVideoWindow(bool shown);

    // TransportPlayer.
    bool canSeek() const override { return player_.isOpen(); }
    void run() override { player_.run(); }
    void pause() override { player_.pause(); }
    void seek(std::int64_t position100ns) override;
    std::int64_t position100ns() const override { return player_.position100ns(); }
    void setRate(double rate) override;
    void setVolume(int volume) override { player_.setVolume(volume); }

private:
    platform::media::Player player_;
    platform::media::VideoWidget* video_;  // child of the video box
};
