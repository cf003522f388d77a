#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The editor's media state: what is open, the time of one frame and where
// playback stands.  Every part of the editor reads it from here.  All times
// are media times, signed counts of 100-ns units.  UI thread only, except the
// members marked otherwise.
struct MediaState {
    std::int64_t FrameTime = 0;  // time of one frame; 0 = no media open
    std::int64_t MediaDuration = 0;
    std::int64_t CurrentPosition = 0;
    std::int32_t CurrentFrame = 0;
    std::int64_t PositionMs = 0;  // position shown by the time display
    std::int32_t VideoWidth = 0;
    std::int32_t VideoHeight = 0;
    std::int32_t Width720 = 0;  // 1 when the video is 720 pixels wide
    bool PalVideo = false;
    bool NtscVideo = false;
    std::uint32_t AviFrameMicros = 0;  // from the AVI main header; 0 = none
    bool AviHeaderTiming = false;      // FrameTime came from the AVI header
    double AverageFrameSeconds = 0.0;
    double OpenedRate = 1.0;      // playback rate after opening
    double FrameTimeExact = 0.0;  // unrounded frame time in 100 ns
    double DisplayFps = 0.0;      // two decimals, for the status bar
    std::int32_t WholeFps = 0;    // rounded; the timeline's page step
    std::int32_t FrameCount = 0;  // round(MediaDuration / FrameTime)
    bool AudioMode = false;       // the open file is an audio file
    bool GrabFrames = false;      // copy each video sample for plug-ins and snapshots
    bool HostFrameMode = false;   // no media file chosen since start
    std::array<std::uint8_t, 36> FirstHeaderBytes{};

    // Frame-time measuring; the streaming thread counts the samples.
    std::atomic<bool> Measuring{false};
    std::atomic<std::int32_t> MeasureCount{0};
    std::atomic<std::int64_t> MeasuredPosition{0};

    // Frame stepping.
    bool StepMode = false;     // the timing-recording step mode is on
    bool StepPlaying = false;  // in step mode, between play and stop
    std::int64_t StepTarget = 0;
    double SlowRate = 0.5;  // half of OpenedRate
    bool SlowRateMarker = false;
    // A step in step mode is playing its snippet; the streaming thread counts
    // the samples composed since the step.
    std::atomic<bool> StepArmed{false};
    std::atomic<std::int32_t> SamplesSinceStep{0};
};
