/*
 * Runs a real clip through the media graph with a grabber and a compositor attached. The
 * compositor paints a small block into each sample it gets; the test then looks for that block in
 * the shown picture and for its absence in the grabbed copy. Sample callbacks run on the streaming
 * thread, so what they record is shared with the test under a lock. The second test calls the
 * graph with no medium open.
 */
#include "editor/media/media_graph.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "editor/media/frame_grabber.h"
#include "media/clip_folder.h"
#include "platform/media/video_widget.h"

using media_tests::clipFolder;

namespace {

constexpr std::uint8_t kMark[3] = {10, 200, 30};  // blue, green, red

bool marked(const std::uint8_t* pixel) { return std::memcmp(pixel, kMark, 3) == 0; }

// What the compositing entry point was handed, on the streaming thread.
struct EntryLog {
    // Guards the four lists below, which the callback fills while the test thread may be reading
    // them. Each call adds one entry to each list.
    std::mutex lock;
    std::vector<std::int64_t> times100ns;
    std::vector<double> seconds;
    std::vector<std::size_t> lengths;
    std::vector<std::size_t> expectedLengths;
};

TEST(MediaGraph, CompositingDrawsIntoWhatIsShownButNotIntoTheGrabbedCopy) {
    QWidget box;
    box.resize(352, 288);
    MediaGraph graph(&box, platform::media::PlayerOptions{false});
    auto liveGrab = std::make_shared<platform::gdi::SharedBitmap>();
    FrameGrabber grabber(liveGrab);
    EntryLog log;
    TMySampleGrabber compositor(
        [&](platform::media::VideoSample& sample, std::size_t lengthBytes, double seconds) {
            // A block in the middle of the picture, where no digit cell is
            // read, drawn in place.
            auto& pixels = sample.pixels;
            for (int y = pixels.height / 2; y < pixels.height / 2 + 4; ++y)
                for (int x = 8; x < 12; ++x) std::memcpy(pixels.pixel(x, y), kMark, 3);
            std::lock_guard guard(log.lock);
            log.times100ns.push_back(sample.sampleTime100ns);
            log.seconds.push_back(seconds);
            log.lengths.push_back(lengthBytes);
            // The length handed over must cover whole rows including padding, so it is compared
            // with stride times height and not with width times three.
            log.expectedLengths.push_back(static_cast<std::size_t>(pixels.stride) *
                                          static_cast<std::size_t>(pixels.height));
        });
    graph.attach(&grabber, &compositor);
    ASSERT_TRUE(graph.render(clipFolder() / "pal25.avi"));
    ASSERT_TRUE(graph.canSeek());
    // At 400000 units a frame this is frame 9, or 0.36 s, the time expected in the log below.
    graph.seek(9 * 400000);

    platform::gdi::Bitmap grabbed = grabber.copyFrame();
    ASSERT_EQ(grabbed.width(), 352);
    EXPECT_EQ(fixtures::readFrameNumber(grabbed.view()), 9);
    // The picture is 288 rows high, so the block covers rows 144 to 147 and columns 8 to 11. Pixel
    // (9, 144) lies inside it and must be untouched here.
    EXPECT_FALSE(marked(grabbed.view().pixel(9, 144)));

    QImage shown = graph.videoWindow()->currentFrame();
    ASSERT_FALSE(shown.isNull());
    // Three bytes a pixel, hence 9 * 3 for column 9 of the same row.
    EXPECT_TRUE(marked(shown.constScanLine(144) + 9 * 3));

    {
        std::lock_guard guard(log.lock);
        ASSERT_FALSE(log.times100ns.empty());
        EXPECT_EQ(log.times100ns.back(), 9 * 400000);
        EXPECT_DOUBLE_EQ(log.seconds.back(), 0.36);
        EXPECT_EQ(log.lengths, log.expectedLengths);
    }

    // Detached: no more calls, whatever the graph does.
    graph.detach();
    std::size_t calls;
    {
        // The lock is held just for this read. Keeping it over the seek could block a callback on
        // the streaming thread, and the seek with it.
        std::lock_guard guard(log.lock);
        calls = log.times100ns.size();
    }
    graph.seek(20 * 400000);
    std::lock_guard guard(log.lock);
    EXPECT_EQ(log.times100ns.size(), calls);
}

TEST(MediaGraph, SeeksAndRatesDoNothingWithNoMediumOpen) {
    QWidget box;
    MediaGraph graph(&box, platform::media::PlayerOptions{false});
    EXPECT_FALSE(graph.canSeek());
    // None of these calls may fail or leave a trace: the position stays 0 and the graph stays
    // closed.
    graph.seek(400000);
    graph.setRate(0.5);
    graph.run();
    graph.pause();
    EXPECT_EQ(graph.position100ns(), 0);
    EXPECT_FALSE(graph.isOpen());
}

}  // namespace
