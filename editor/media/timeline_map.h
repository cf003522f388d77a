#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The timeline under the video box: one pixel per frame on an off-screen map
// of the whole medium, of which an 810-pixel window is shown.  Frame f sits
// at map x = f + 21.  Second ticks, with a label every five seconds, red
// markers at the first and the last frame; the strip shows a green cursor at
// the current frame.
class TimelineMap {
public:
    static constexpr int kStripWidth = 810;
    static constexpr int kHeight = 32;
    static constexpr int kFrameOrigin = 21;  // map x of frame 0
    // The most frames the map draws (over 11 hours at 25 fps); clicks still
    // reach every frame up to frameCount().
    static constexpr int kMaxMapFrames = 1 << 20;

    struct Tick {
        int x;              // frame column of the second, before the origin offset
        bool labelled;      // every fifth second has a long tick and a label
        std::string label;  // "00:00:05" for the labelled ones
    };

    // The ticks of every started second of the medium.
    static std::vector<Tick> secondTicks(std::int64_t frameTime100ns, std::int64_t duration100ns,
                                         bool ntsc);

    // Draws the map for a medium (after every successful open); `tile` is the
    // 32 x 32 background picture.  A frame time of 0 gives an empty map.
    void build(std::int64_t frameTime100ns, std::int64_t duration100ns, bool ntsc,
               const QImage& tile);

    const QImage& map() const { return map_; }
    int width() const { return map_.width(); }
    // round(duration / frame time): the last frame, where the end marker is.
    std::int32_t frameCount() const { return frameCount_; }

    // The largest scroll position that still fills the strip (at least 0).
    int maxScroll() const;
    int clampScroll(int scroll) const;

    // The strip's picture: the map window at `scroll`, with the cursor when
    // the frame falls inside it.
    QImage strip(int scroll, std::optional<std::int32_t> cursorFrame = std::nullopt) const;

    // Strip x of the cursor for a frame, when it falls inside the strip.
    static std::optional<int> cursorX(std::int32_t frame, int scroll);

    // The frame under strip x at `scroll`, limited to 0 .. frameCount().
    std::int32_t frameAt(int x, int scroll) const;

private:
    QImage map_;
    std::int32_t frameCount_ = 0;
};
