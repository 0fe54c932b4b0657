// What the frames of a windowed run cost, frame by frame: draw calls and triangles from the
// renderer, wall-clock and main-thread CPU milliseconds from one end of frame to the next. Kept by
// the render service; `leanline --frames N --stats` prints its summary.
#pragma once

#include <array>
#include <string>

#include "platform/render/FrameStats.h"

namespace engine {

class FrameStatsLog {
  public:
    struct Figure {
        double mean = 0;
        double worst = 0;
    };
    struct Summary {
        int frames = 0;
        Figure drawCalls, triangles, ms, cpuMs, drawCpuMs, gatherCpuMs;
        // Each pass's share, as means over the frames.
        std::array<PassStats, kRenderPassCount> passMeans{};
    };

    // One frame: what the renderer counted and how long the frame took.
    void Add(const FrameStats& stats, double wallMs, double cpuMs);
    Summary summary() const;
    int frames() const { return frames_; }
    // The summary as lines for a person to read.
    std::string Report() const;

    // Seconds of CPU time this thread has used (the clock the CPU figures are taken from).
    static double ThreadCpuSeconds();

  private:
    int frames_ = 0;
    double drawSum_ = 0, triangleSum_ = 0, msSum_ = 0, cpuSum_ = 0, drawCpuSum_ = 0, gatherCpuSum_ = 0;
    std::array<double, kRenderPassCount> passDrawSum_{}, passTriangleSum_{};
    Summary worst_;
};

}  // namespace engine
