#include "editor/media/timeline_map.h"

#include <QPainter>

#include "editor/media/frame_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kTileSpan = 50;  // map pixels one background tile is stretched over
constexpr int kTileSize = 32;
constexpr std::int64_t kSecond100ns = 10'000'000;

const QColor kCursorGreen(0, 128, 0);
const QColor kLabelBlue(0, 0, 255);

// Seconds as a time of day, the way the time display writes it (H:mm:ss).
std::string timeOfDay(std::int64_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace

std::vector<TimelineMap::Tick> TimelineMap::secondTicks(std::int64_t frameTime100ns,
                                                        std::int64_t duration100ns, bool ntsc) {
    std::vector<Tick> ticks;
    if (frameTime100ns <= 0 || duration100ns <= 0) return ticks;
    const std::int64_t seconds = duration100ns / kSecond100ns + 1;
    for (std::int64_t v = 0; v < seconds && v * kSecond100ns < duration100ns; ++v) {
        const std::int64_t at = v * kSecond100ns;
        std::int64_t x = at / frameTime100ns;
        if (ntsc && at % frameTime100ns != 0) ++x;
        if (x > kMaxMapFrames) break;  // past what the map holds
        const bool labelled = v % 5 == 0;
        ticks.push_back({static_cast<int>(x), labelled, labelled ? "0" + timeOfDay(v) : ""});
    }
    return ticks;
}

void TimelineMap::build(std::int64_t frameTime100ns, std::int64_t duration100ns, bool ntsc,
                        const QImage& tile) {
    frameCount_ = std::max(0, frame_arithmetic::frameAt(duration100ns, frameTime100ns));
    // The length comes from the file: the map holds at most kMaxMapFrames.
    const int drawnFrames = std::min(frameCount_, kMaxMapFrames);
    const int width = drawnFrames + 30 + 852;
    map_ = QImage(width, kHeight, QImage::Format_RGB888);
    map_.fill(Qt::white);

    QPainter painter(&map_);
    // Background: the tile stretched over every 50 pixels; the last, partial
    // span takes as many of the tile's left columns as it is wide, never more
    // than the tile has.
    const QImage background = tile.isNull() ? QImage() : tile.copy(0, 0, kTileSize, kTileSize);
    if (!background.isNull()) {
        const int whole = width / kTileSpan;
        for (int i = 0; i < whole; ++i)
            painter.drawImage(QRect(i * kTileSpan, 0, kTileSpan, kHeight), background);
        const int rest = width - whole * kTileSpan;
        if (rest > 0)
            painter.drawImage(QRect(whole * kTileSpan, 0, rest, kHeight), background,
                              QRect(0, 0, std::min(rest, background.width()), background.height()));
    }

    QFont font = painter.font();
    font.setPixelSize(11);  // 8 points at 96 dpi
    painter.setFont(font);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.drawLine(kFrameOrigin, 25, drawnFrames + 50, 25);
    for (const Tick& tick : secondTicks(frameTime100ns, duration100ns, ntsc)) {
        const int x = tick.x + kFrameOrigin;
        if (tick.labelled) {
            painter.setPen(kLabelBlue);
            painter.drawText(QPoint(tick.x, 5 + painter.fontMetrics().ascent()),
                             QString::fromStdString(tick.label));
            painter.setPen(Qt::black);
            painter.drawLine(x, 17, x, 25);
        } else {
            painter.drawLine(x, 21, x, 25);
        }
    }
    painter.setPen(Qt::red);
    if (frameCount_ <= kMaxMapFrames)
        painter.drawLine(frameCount_ + kFrameOrigin, 17, frameCount_ + kFrameOrigin, 25);
    painter.drawLine(kFrameOrigin, 17, kFrameOrigin, 25);
}

int TimelineMap::maxScroll() const { return std::max(0, width() - kStripWidth); }

int TimelineMap::clampScroll(int scroll) const { return std::clamp(scroll, 0, maxScroll()); }

QImage TimelineMap::strip(int scroll, std::optional<std::int32_t> cursorFrame) const {
    QImage picture(kStripWidth, kHeight, QImage::Format_RGB888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    if (!map_.isNull())
        painter.drawImage(QPoint(0, 0), map_, QRect(scroll, 0, kStripWidth, kHeight));
    if (cursorFrame) {
        if (auto x = cursorX(*cursorFrame, scroll)) {
            painter.setPen(kCursorGreen);
            painter.drawLine(*x, 1, *x, 31);
        }
    }
    return picture;
}

std::optional<int> TimelineMap::cursorX(std::int32_t frame, int scroll) {
    const std::int64_t x = static_cast<std::int64_t>(frame) - scroll + kFrameOrigin;
    if (x < 0 || x > kStripWidth - 1) return std::nullopt;
    return static_cast<int>(x);
}

std::int32_t TimelineMap::frameAt(int x, int scroll) const {
    const std::int64_t frame = static_cast<std::int64_t>(x) + scroll - kFrameOrigin;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(frame, 0, frameCount_));
}
