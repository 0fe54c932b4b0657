/*
 * Joins the window and the GL renderer to the engine's frame loop. A startup step makes the
 * service for a windowed run and adds it only if both came up. OnBeginFrame pumps events, OnRender
 * runs the pose hooks around the drawing and copies the finished picture to the window, and
 * OnEndFrame measures the frame and sets the next one's time step. The pose hooks sit in one list
 * shared by the whole program, so they can be added without a service.
 */
#include "platform/render/RenderService.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Startup.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"

namespace engine {

namespace {

struct HookEntry {
    int id;
    RenderService::PoseHook hook;
};
// A function-local static is built on first use, so hooks can be added even during static
// initialisation in other source files.
std::vector<HookEntry>& Hooks() {
    static std::vector<HookEntry> hooks;
    return hooks;
}
int g_nextHook = 1;

// `leanline` starts the window first, before input and sound, so they can hook its events.
StartupRegistration g_window("window", 10, [](Engine& engine, const StartupConfig& config) {
    if (config.headless) return;
    Window::Settings s;
    s.title = config.title;
    s.width = config.width;
    s.height = config.height;
    s.fullscreen = config.fullscreen;
    s.vsync = config.vsync;
    s.preferGles = config.preferGles;
    auto service = std::make_unique<RenderService>(s);
    if (!service->ok()) {
        Log::Error("Renderer: no window could be opened; the game runs without drawing");
        return;
    }
    engine.AddService(std::move(service));
});

}  // namespace

int RenderService::AddPoseHook(PoseHook hook) {
    int id = g_nextHook++;
    Hooks().push_back({id, std::move(hook)});
    return id;
}

void RenderService::RemovePoseHook(int id) {
    std::erase_if(Hooks(), [id](const HookEntry& h) { return h.id == id; });
}

RenderService::RenderService(const Window::Settings& settings) {
    window_ = Window::Open(settings);
    if (!window_) return;
    // The renderer is kept only once Init succeeds, so a failure leaves renderer_ null and ok()
    // false although the window opened.
    auto r = std::make_unique<GlRenderer>(window_->isGles());
    if (!r->Init()) {
        Log::Error("Renderer: the built-in shaders did not compile");
        return;
    }
    renderer_ = std::move(r);
    Screen::SetSize(window_->width(), window_->height());
    window_->onResize = [](int w, int h) { Screen::SetSize(w, h); };
    Camera::SetRenderHook([this](Camera& cam) {
        if (renderer_) renderer_->RenderCamera(cam);
    });
    SetScreenshotWriter([this](const std::string& path) {
        FrameImage img = ReadFrame();
        if (img.empty()) {
            Log::Error("No screenshot written to " + path + ": no frame has been drawn yet");
            return false;
        }
        return WritePng(path, img);
    });
}

RenderService::~RenderService() {
    Camera::SetRenderHook(nullptr);
    // The constructor sets the writer only after it has a renderer, so a service that failed to
    // start leaves any existing writer alone.
    if (renderer_) SetScreenshotWriter(nullptr);
    // GL objects go while their context is still current.
    renderer_.reset();
}

void RenderService::OnBeginFrame() {
    if (!window_) return;
    window_->PumpEvents();
    if (window_->quitRequested()) Application::Quit();
}

void RenderService::OnRender(Scene& scene, float interpolation) {
    if (!renderer_) return;
    // Works on a copy, so a hook may add or remove hooks while it runs; such changes take effect
    // from the next frame.
    auto hooks = Hooks();
    for (auto& h : hooks)
        if (h.hook.before) h.hook.before(scene, interpolation);
    const double cpuStart = FrameStatsLog::ThreadCpuSeconds();
    renderer_->RenderFrame(scene, window_->width(), window_->height());
    // Runs in reverse order so that nested pose changes unwind: before calls A, B are followed by
    // after calls B, A.
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        if (it->hook.after) it->hook.after(scene);
    // Show the frame: the picture stays in the renderer's own target for screenshots.
    GlTarget& f = renderer_->frame();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, f.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, f.width, f.height, 0, 0, window_->width(), window_->height(), GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window_->Swap();
    renderer_->CountDrawCpu((FrameStatsLog::ThreadCpuSeconds() - cpuStart) * 1000);
    ++frames_;
}

void RenderService::OnEndFrame() {
    double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    double cpu = FrameStatsLog::ThreadCpuSeconds();
    // The first call has no earlier frame end to measure from. After that, ends at 10.000 s and
    // 10.016 s give a next delta of 0.016 s and a frame time of 16 ms, which is logged only if a
    // frame was drawn in between.
    if (lastFrameEnd_ >= 0) {
        if (Engine* e = Engine::Current(); e && !e->headless())
            e->SetNextFrameDelta(static_cast<float>(now - lastFrameEnd_));
        if (frames_ != framesLogged_)
            frameLog_.Add(stats(), (now - lastFrameEnd_) * 1000, (cpu - lastFrameCpu_) * 1000);
    }
    lastFrameEnd_ = now;
    lastFrameCpu_ = cpu;
    framesLogged_ = frames_;
}

FrameImage RenderService::ReadFrame() const {
    FrameImage img;
    if (!renderer_ || frames_ == 0) return img;
    GlTarget& f = renderer_->frame();
    img.width = f.width;
    img.height = f.height;
    std::vector<Color32> raw(static_cast<size_t>(f.width) * f.height);
    glBindFramebuffer(GL_FRAMEBUFFER, f.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows run bottom-up; pictures are stored top row first.
    img.pixels.resize(raw.size());
    // With a height of 3, picture row 0 comes from GL row 2 and picture row 2 from GL row 0.
    for (int y = 0; y < f.height; ++y)
        std::copy_n(raw.begin() + static_cast<size_t>(f.height - 1 - y) * f.width, f.width,
                    img.pixels.begin() + static_cast<size_t>(y) * f.width);
    return img;
}

const FrameStats& RenderService::stats() const {
    static const FrameStats none;
    return renderer_ ? renderer_->stats() : none;
}

}  // namespace engine
