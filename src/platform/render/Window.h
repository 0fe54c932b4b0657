// The game's one window and its OpenGL context (3.3 core, or OpenGL ES 3.0 where that is all there
// is). It also owns the one SDL event pump: input and anything else that wants window events
// subscribes with AddEventListener, so events are never split between two polling loops.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    bool operator==(const Resolution&) const = default;
};

class Window {
  public:
    struct Settings {
        std::string title = "Leanline";
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        bool vsync = true;
        bool resizable = true;
        bool hidden = false;      // tests render into a window nobody needs to see
        bool preferGles = false;  // ask for OpenGL ES 3.0 first (what phones have)
    };

    // Opens the window and makes its context current; null (and logged) when there is no video
    // device or no suitable GL. The first window opened becomes current().
    static std::unique_ptr<Window> Open(const Settings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    static Window* current();

    // Drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    bool isGles() const { return gles_; }
    const std::string& glVersion() const { return glVersion_; }
    const std::string& glRenderer() const { return glRenderer_; }

    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // Returns false when the driver refuses the setting.
    bool SetVSync(bool on);
    bool vsync() const { return vsync_; }
    void SetTitle(const std::string& title);
    // Resize the window (windowed mode only).
    void SetSize(int width, int height);

    void Swap();

    // Receives every SDL event (a const SDL_Event*) after the window handled its own.
    using EventListener = std::function<void(const void* sdlEvent)>;
    int AddEventListener(EventListener listener);
    void RemoveEventListener(int id);
    // Polls all pending events once; called once a frame by the engine before input is sampled.
    void PumpEvents();
    // The player closed the window (or the system asked the game to quit).
    bool quitRequested() const { return quitRequested_; }
    void ClearQuitRequest() { quitRequested_ = false; }
    // Called when the drawable size changes.
    std::function<void(int width, int height)> onResize;

    // Display modes of the window's display, largest first, without duplicates.
    std::vector<Resolution> Resolutions() const;
    // Increments each time a context is created or destroyed; GL objects remember it so that their
    // destructors know whether their context is still alive.
    static unsigned contextGeneration();

  private:
    Window() = default;
    void RefreshSize();

    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    int width_ = 0, height_ = 0;
    bool fullscreen_ = false, vsync_ = false, gles_ = false;
    bool quitRequested_ = false;
    std::string glVersion_, glRenderer_;
    struct Listener {
        int id;
        EventListener fn;
    };
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
};

}  // namespace engine
