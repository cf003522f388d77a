#pragma once

#include "editor/media/transport.h"
#include "platform/media/player.h"

// The transport's view of the media player.
class PlayerTransport : public TransportPlayer {
public:
    explicit PlayerTransport(platform::media::Player& player) : player_(player) {}

    bool canSeek() const override { return player_.isOpen(); }
    void run() override {
        if (player_.isOpen()) player_.run();
    }
    void pause() override {
        if (player_.isOpen()) player_.pause();
    }
    void seek(std::int64_t position100ns) override { player_.seek(position100ns); }
    std::int64_t position100ns() const override { return player_.position100ns(); }
    void setRate(double rate) override { player_.setRate(rate); }
    void setVolume(int volume) override { player_.setVolume(volume); }

private:
    platform::media::Player& player_;
};
