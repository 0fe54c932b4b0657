// Start-up hooks: each engine module that needs a device (window and renderer, sound, input) registers
// a hook here from its own .cpp; the executable runs them once its Engine exists. Keeps the app from
// knowing every module, and lets tests start only what they use.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Engine;

struct StartupConfig {
    bool headless = true;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool preferGles = false;  // ask for OpenGL ES 3.0 (what phones have) before desktop GL
    std::string title = "Leanline";
};

using StartupHook = std::function<void(Engine& engine, const StartupConfig& config)>;

// A static StartupRegistration in a module's .cpp adds its hook; lower order runs first
// (window 10, input 20, sound 30, anything else 50 and up).
struct StartupRegistration {
    StartupRegistration(const char* name, int order, StartupHook hook);
};

// Runs every registered hook in order. Called once per Engine by the executable.
void RunStartupHooks(Engine& engine, const StartupConfig& config);

// --screenshot: the renderer installs the writer of its last frame; without one (headless runs)
// SaveScreenshot logs why and returns false.
using ScreenshotWriter = std::function<bool(const std::string& pngPath)>;
void SetScreenshotWriter(ScreenshotWriter writer);
bool SaveScreenshot(const std::string& pngPath);

}  // namespace engine
