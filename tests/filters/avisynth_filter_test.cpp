#include <gtest/gtest.h>

#include <cstring>

#include "platform/avisynth/host_environment.h"
#include "platform/module/module.h"
#include "tests/filters/filter_test_support.h"

using namespace platform::avisynth;
using namespace filter_tests;

namespace {

constexpr const char* kRgb24Required = "Velluminar: input to filter must be in RGB24 colourspace";

// Avelorn copied into a folder of its own, with or without a Korrand beside it.
class AvelornTest : public ::testing::Test {
protected:
    enum class Reader { None, Complete, Incomplete };

    void load(Reader reader = Reader::Complete) {
        filterPath_ = folder_.copy(AVELORN_PATH);
        if (reader != Reader::None)
            readerPath_ = folder_.copy(fixtureReader("Korrand.so", reader == Reader::Complete));
        ASSERT_TRUE(loadFilter(filterPath_, env_, filter_)) << filterPath_;
    }

    // A synthetic source clip; `align` 1 gives frames with unpadded rows.
    PClip source(int width, int height, int frames, int pixelType = VideoInfo::kRgb24,
                 int align = 16) {
        return new SourceClip(platform::clip::syntheticSequence(width, height, frames), pixelType,
                              align);
    }

    PClip velluminar(const PClip& child) { return env_.invoke("Velluminar", {child}).AsClip(); }

    std::string refusal(const PClip& child) {
        try {
            velluminar(child);
        } catch (const ScriptError& error) {
            return error.what();
        }
        return "(accepted)";
    }

    TestFolder folder_;
    ReaderLog log_{folder_};
    std::filesystem::path filterPath_, readerPath_;
    HostEnvironment env_;
    LoadedFilter filter_;  // outlives the clips below, whose code it holds
};

// The rows of two frames of one clip compare equal, pixel by pixel, except the
// first and last pixel of each row when `exceptStamp`.
void expectSamePixels(const VideoFrame& a, const VideoFrame& b, bool exceptStamp) {
    ASSERT_EQ(a.GetRowSize(), b.GetRowSize());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    const int width = a.GetRowSize() / 3;
    for (int r = 0; r < a.GetHeight(); ++r)
        for (int x = exceptStamp ? 1 : 0; x < (exceptStamp ? width - 1 : width); ++x)
            ASSERT_EQ(std::memcmp(a.GetReadPtr() + r * a.GetPitch() + 3 * x,
                                  b.GetReadPtr() + r * b.GetPitch() + 3 * x, 3),
                      0)
                << "stored row " << r << ", x " << x;
}

TEST_F(AvelornTest, InitAddsVelluminarTakingOneClip) {
    load();
    EXPECT_EQ(filter_.description, "`Velluminar' Velluminar plugin");
    EXPECT_TRUE(env_.hasFunction("Velluminar"));
    EXPECT_THROW(env_.invoke("Velluminar", {AVSValue(3)}), ScriptError);
    EXPECT_TRUE(log_.lines().empty());  // nothing of the reader before a clip is made
    EXPECT_FALSE(isLoaded(readerPath_));
}

// Width 5: the source's rows are 15 bytes apart, the filter's new frames 16.
TEST_F(AvelornTest, CopiesEachRowByItsFramesPitchAndHandsTheFrameToTheReader) {
    load();
    PClip input = source(5, 3, 4, VideoInfo::kRgb24, 1);
    PClip output = velluminar(input);
    EXPECT_EQ(output->GetVideoInfo(), input->GetVideoInfo());
    for (int n : {2, 0, 3, 2}) {
        PVideoFrame in = input->GetFrame(n, &env_);
        PVideoFrame out = output->GetFrame(n, &env_);
        ASSERT_EQ(in->GetPitch(), 15);
        ASSERT_EQ(out->GetPitch(), 16);
        expectSamePixels(*out, *in, true);
        EXPECT_EQ(stampOf(out->GetReadPtr(), 3, 5, 3, out->GetPitch()), n);
        char expected[128];
        std::snprintf(expected, sizeof expected, "Korrand ReadDataFunc %p 3 5 %d 16",
                      static_cast<const void*>(out->GetReadPtr()), n);
        EXPECT_EQ(log_.lines().back(), expected);
    }
    EXPECT_EQ(log_.calls().front(), "Korrand OpenFileFunc");
}

TEST_F(AvelornTest, RefusesAnythingButRgb24WithTheExactErrorAndLoadsNothing) {
    load();
    for (int type : {VideoInfo::kYv12, VideoInfo::kYuy2, VideoInfo::kRgb32})
        EXPECT_EQ(refusal(source(8, 4, 2, type)), kRgb24Required) << type;
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_FALSE(isLoaded(readerPath_));
}

TEST_F(AvelornTest, EveryInstanceOpensTheReaderItLoadedOnce) {
    load();
    PClip first = velluminar(source(4, 2, 2));
    PClip second = velluminar(source(6, 2, 2));
    EXPECT_EQ(log_.calls(),
              (std::vector<std::string>{"Korrand OpenFileFunc", "Korrand OpenFileFunc"}));
    EXPECT_TRUE(isLoaded(readerPath_));
    EXPECT_EQ(stampOf(second->GetFrame(1, &env_)->GetReadPtr(), 2, 6, 3, 32), 1);
}

// Without a reader, or with one that lacks an export, the frames pass
// unchanged and the host hears of it once.
TEST_F(AvelornTest, AMissingOrIncompleteReaderLeavesFramesUntouchedAndIsReportedOnce) {
    for (Reader reader : {Reader::None, Reader::Incomplete}) {
        SCOPED_TRACE(reader == Reader::None ? "no reader" : "no ReadDataFunc");
        TestFolder folder;
        filterPath_ = folder.copy(AVELORN_PATH);
        if (reader == Reader::Incomplete) folder.copy(fixtureReader("Korrand.so", false));
        HostEnvironment env;
        LoadedFilter filter;
        ASSERT_TRUE(loadFilter(filterPath_, env, filter));
        ::testing::internal::CaptureStderr();
        PClip input = source(7, 5, 3, VideoInfo::kRgb24, 4);
        PClip first = env.invoke("Velluminar", {input}).AsClip();
        PClip second = env.invoke("Velluminar", {input}).AsClip();
        for (int n = 0; n < 3; ++n)
            expectSamePixels(*first->GetFrame(n, &env), *input->GetFrame(n, &env), false);
        const std::string told = ::testing::internal::GetCapturedStderr();
        const std::string expected = reader == Reader::None ? "Korrand.so was found neither in "
                                                            : "Korrand.so has no ReadDataFunc";
        EXPECT_NE(told.find(expected), std::string::npos) << told;
        EXPECT_EQ(told.find("Velluminar: "), told.rfind("Velluminar: ")) << told;  // once
        EXPECT_TRUE(log_.lines().empty());  // not even OpenFileFunc of an incomplete reader
    }
}

// A Korrand in the current directory is not the filter's reader.
TEST_F(AvelornTest, TheReaderIsNotTakenFromTheCurrentDirectory) {
    const auto elsewhere = folder_.path() / "elsewhere";
    folder_.copy(fixtureReader("Korrand.so"), "elsewhere");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere);
    load(Reader::None);
    ::testing::internal::CaptureStderr();
    PClip output = velluminar(source(4, 2, 1));
    output->GetFrame(0, &env_);
    ::testing::internal::GetCapturedStderr();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_FALSE(isLoaded(elsewhere / "Korrand.so"));
}

// The reader beside the filter is the filter's own, even when the host
// program's folder holds another.
TEST_F(AvelornTest, TheReaderBesideTheFilterComesBeforeTheHostsFolder) {
    const auto host = folder_.path() / "host";
    folder_.copy(fixtureReader("Korrand.so", false), "host");
    platform::module::setExecutableFolder(host);
    load();
    PClip output = velluminar(source(4, 2, 2));
    const int stamp = stampOf(output->GetFrame(1, &env_)->GetReadPtr(), 2, 4, 3, 16);
    platform::module::setExecutableFolder({});
    EXPECT_EQ(stamp, 1);
    EXPECT_FALSE(isLoaded(host / "Korrand.so"));
}

}  // namespace
