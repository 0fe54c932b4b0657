/*
 * Adds each frame's counts and times to running sums and keeps the largest value of each, so a run
 * of any length takes the same memory. Means are worked out only when a summary is asked for, and
 * the report turns that summary into text. The sums are doubles, so a long run of large triangle
 * counts does not overflow an int. Nothing resets them: a log covers all frames added since it was
 * made.
 */
#include "platform/render/FrameStatsLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

void FrameStatsLog::Add(const FrameStats& stats, double wallMs, double cpuMs) {
    ++frames_;
    drawSum_ += stats.drawCalls;
    triangleSum_ += stats.triangles;
    msSum_ += wallMs;
    cpuSum_ += cpuMs;
    drawCpuSum_ += stats.drawCpuMs;
    gatherCpuSum_ += stats.gatherCpuMs;
    for (int p = 0; p < kRenderPassCount; ++p) {
        passDrawSum_[p] += stats.passes[p].drawCalls;
        passTriangleSum_[p] += stats.passes[p].triangles;
    }
    // Each figure keeps its own peak, so the worst draw count and the worst time may come from
    // different frames.
    auto keepWorst = [](Figure& f, double v) { f.worst = std::max(f.worst, v); };
    keepWorst(worst_.drawCalls, stats.drawCalls);
    keepWorst(worst_.triangles, stats.triangles);
    keepWorst(worst_.ms, wallMs);
    keepWorst(worst_.cpuMs, cpuMs);
    keepWorst(worst_.drawCpuMs, stats.drawCpuMs);
    keepWorst(worst_.gatherCpuMs, stats.gatherCpuMs);
}

FrameStatsLog::Summary FrameStatsLog::summary() const {
    // worst_ holds only the peaks; its means are still zero, so with no frames the copy goes out
    // as it is, before any division.
    Summary s = worst_;
    s.frames = frames_;
    if (frames_ == 0) return s;
    const double n = frames_;
    s.drawCalls.mean = drawSum_ / n;
    s.triangles.mean = triangleSum_ / n;
    s.ms.mean = msSum_ / n;
    s.cpuMs.mean = cpuSum_ / n;
    s.drawCpuMs.mean = drawCpuSum_ / n;
    s.gatherCpuMs.mean = gatherCpuSum_ / n;
    // Rounded to whole numbers: 7 draws over 2 frames is 3.5, shown as 4.
    for (int p = 0; p < kRenderPassCount; ++p)
        s.passMeans[p] = {static_cast<int>(std::lround(passDrawSum_[p] / n)),
                          static_cast<int>(std::lround(passTriangleSum_[p] / n))};
    return s;
}

std::string FrameStatsLog::Report() const {
    const Summary s = summary();
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "frames measured            %d\n"
                  "draw calls per frame       mean %.1f, worst %.0f\n"
                  "triangles per frame        mean %.0f, worst %.0f\n"
                  "ms per frame               mean %.2f, worst %.2f\n"
                  "main-thread CPU ms         mean %.2f, worst %.2f\n"
                  "  drawing (ours + GL)      mean %.2f, worst %.2f\n"
                  "  of it gather/cull/sort   mean %.2f, worst %.2f\n",
                  s.frames, s.drawCalls.mean, s.drawCalls.worst, s.triangles.mean, s.triangles.worst,
                  s.ms.mean, s.ms.worst, s.cpuMs.mean, s.cpuMs.worst, s.drawCpuMs.mean, s.drawCpuMs.worst,
                  s.gatherCpuMs.mean, s.gatherCpuMs.worst);
    std::string out = buf;
    for (int p = 0; p < kRenderPassCount; ++p) {
        std::snprintf(buf, sizeof buf, "  %-24s mean %d draws, %d triangles\n",
                      RenderPassName(static_cast<RenderPass>(p)), s.passMeans[p].drawCalls,
                      s.passMeans[p].triangles);
        out += buf;
    }
    return out;
}

// Time spent asleep or waiting does not count. A cost is the difference of two readings taken on
// the same thread.
double FrameStatsLog::ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace engine
