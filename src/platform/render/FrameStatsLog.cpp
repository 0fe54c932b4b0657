#include "platform/render/FrameStatsLog.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/render/RenderService.h"

namespace engine {

void FrameStatsLog::Add(const FrameStats& stats, double wallMs, double cpuMs) {
    ++frames_;
    drawSum_ += stats.drawCalls;
    triangleSum_ += stats.triangles;
    msSum_ += wallMs;
    cpuSum_ += cpuMs;
    auto keepWorst = [](Figure& f, double v) { f.worst = std::max(f.worst, v); };
    keepWorst(worst_.drawCalls, stats.drawCalls);
    keepWorst(worst_.triangles, stats.triangles);
    keepWorst(worst_.ms, wallMs);
    keepWorst(worst_.cpuMs, cpuMs);
}

FrameStatsLog::Summary FrameStatsLog::summary() const {
    Summary s = worst_;
    s.frames = frames_;
    if (frames_ == 0) return s;
    const double n = frames_;
    s.drawCalls.mean = drawSum_ / n;
    s.triangles.mean = triangleSum_ / n;
    s.ms.mean = msSum_ / n;
    s.cpuMs.mean = cpuSum_ / n;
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
                  "main-thread CPU ms         mean %.2f, worst %.2f\n",
                  s.frames, s.drawCalls.mean, s.drawCalls.worst, s.triangles.mean, s.triangles.worst,
                  s.ms.mean, s.ms.worst, s.cpuMs.mean, s.cpuMs.worst);
    return buf;
}

double FrameStatsLog::ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace engine
