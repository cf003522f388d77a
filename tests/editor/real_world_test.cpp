// The editor on files shaped like those of common encoders, and on damaged
// ones, written by the clip generator and driven through its commands.
#include <gtest/gtest.h>

#include "editor/command_walk.h"

using media_tests::clipFolder;

namespace {

struct Shape {
    const char* fileName;
    int jumpFrame;  // just after a key frame in the middle: stepping back crosses a group
};

// Jumps are counters in frame times.
const Shape kShapes[] = {
    {"divx_packed.avi", 26}, {"dvd_open_gop.mpg", 26}, {"joined_pieces.mpg", 42},
    {"wmv8.wmv", 32},        {"vp9.mkv", 27},          {"h264_bframes.mkv", 26},
    {"vfr_phone.mp4", 20},   {"cut_short.avi", 14},    {"damaged.avi", 38},
};

class RealWorldFiles : public CommandWalk, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        CommandWalk::SetUp();
        path_ = clipFolder() / GetParam().fileName;
        reference_ = fixtures::referenceFrames(path_);
        ASSERT_GT(reference_.size(), 10u) << path_;
    }
};

TEST_P(RealWorldFiles, EveryCommandShowsTheFrameThePanelNames) { walk(GetParam().jumpFrame); }

INSTANTIATE_TEST_SUITE_P(Shapes, RealWorldFiles, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return clipTestName(info.param.fileName); });

}  // namespace
