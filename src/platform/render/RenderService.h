// The windowed engine's window and renderer, as one engine service: it pumps the window's events
// at the start of each frame and draws the active scene's cameras and 2-D layers after
// LateUpdate. Headless engines never make one, so no SDL video is opened there; every render
// component still keeps its data.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/SceneSystem.h"
#include "platform/render/FrameStats.h"
#include "platform/render/FrameStatsLog.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

namespace engine {

class GlRenderer;

class RenderService : public EngineService {
  public:
    // Opens the window; check ok() (no video device or no GL 3.3 / ES 3.0 leaves it closed).
    explicit RenderService(const Window::Settings& settings = {});
    ~RenderService() override;
    RenderService(const RenderService&) = delete;
    RenderService& operator=(const RenderService&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    Window* window() const { return window_.get(); }

    void OnBeginFrame() override;
    void OnRender(Scene& scene, float interpolation) override;
    // A windowed game runs on the wall clock: the time this frame took becomes the next one's delta.
    void OnEndFrame() override;

    // The last frame drawn (empty before the first).
    FrameImage ReadFrame() const;
    bool SaveScreenshot(const std::string& path) const { return WritePng(path, ReadFrame()); }
    const FrameStats& stats() const;
    int framesDrawn() const { return frames_; }
    // Every drawn frame's counts and times since the window opened; the first frame (the scene's
    // start-up) has no frame before it to be timed from and is left out.
    const FrameStatsLog& frameLog() const { return frameLog_; }

    // Called around each frame's drawing with the fraction of a physics step the frame is past the
    // last one: moving a body to its in-between pose before and back after keeps fast objects from
    // juddering at frame rates that are not a multiple of the physics rate.
    struct PoseHook {
        std::function<void(Scene&, float interpolation)> before;
        std::function<void(Scene&)> after;
    };
    static int AddPoseHook(PoseHook hook);
    static void RemovePoseHook(int id);

  private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
    int frames_ = 0;
    double lastFrameEnd_ = -1;  // seconds on the steady clock
    double lastFrameCpu_ = 0;   // seconds of this thread's CPU time at the last frame end
    int framesLogged_ = 0;      // frames_ when the last frame end was seen
    FrameStatsLog frameLog_;
};

}  // namespace engine
