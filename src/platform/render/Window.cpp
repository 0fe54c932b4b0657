/*
 * Opens an SDL window with an OpenGL context, trying desktop GL and ES in turn, and keeps the
 * size, fullscreen and vsync state in step with what SDL reports. Size changes, whether asked for
 * by a setter or announced by an event, go through RefreshSize, which stores them and calls
 * onResize. PumpEvents drains the SDL queue, updates the window's own state first and then hands
 * each event to the listeners. The current window and the context generation are shared by the
 * whole process and change only in Open and the destructor.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace engine {

namespace {
Window* g_current = nullptr;
// Starts at 1 so that 0 is left to mean "no current window": the first successful Open makes it 2,
// and closing that window makes it 3 while contextGeneration() returns 0.
unsigned g_contextGeneration = 1;
// GL objects made in one context must not be deleted through a later one, so the generation is
// bumped both when a context comes and when it goes.
}  // namespace

unsigned Window::contextGeneration() {
    return g_current ? g_contextGeneration : 0;
}

Window* Window::current() {
    return g_current;
}

std::unique_ptr<Window> Window::Open(const Settings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Window: no video device (") + SDL_GetError() + ")");
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    // Desktop GL 3.3 core first; phones and some drivers only offer ES 3.0, which the shaders also
    // compile for.
    struct Attempt {
        int profile, major, minor;
        bool gles;
    };
    Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
                          {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
    // The preference only changes the order; the other kind is still tried if the first fails.
    if (settings.preferGles) std::swap(attempts[0], attempts[1]);
    for (const Attempt& a : attempts) {
        // SDL reads these attributes when it creates the window and the context, so they are set
        // before both, and each attempt starts from the defaults with a window of its own.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_Window* sw = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
        if (!sw) continue;
        SDL_GLContext ctx = SDL_GL_CreateContext(sw);
        if (!ctx) {
            SDL_DestroyWindow(sw);
            continue;
        }
        w->window_ = sw;
        w->context_ = ctx;
        w->gles_ = a.gles;
        break;
    }
    if (!w->window_) {
        Log::Error(std::string("Window: cannot create an OpenGL 3.3 or ES 3.0 context (") + SDL_GetError() +
                   ")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(w->window_), w->context_);
    // glGetString needs the context made current above and may return null, which std::string must
    // not be built from.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->glVersion_ = version ? version : "";
    w->glRenderer_ = renderer ? renderer : "";
    w->fullscreen_ = settings.fullscreen;
    w->SetVSync(settings.vsync);
    // The size fields are still 0 and onResize is not set yet, so this first call only fills them
    // in.
    w->RefreshSize();
    ++g_contextGeneration;
    if (!g_current) g_current = w.get();
    Log::Info("Window: " + std::to_string(w->width_) + "x" + std::to_string(w->height_) + ", " +
              w->glVersion_ + ", " + w->glRenderer_);
    return w;
}

Window::~Window() {
    if (g_current == this) g_current = nullptr;
    ++g_contextGeneration;
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::RefreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    // SDL can report one resize as both SIZE_CHANGED and RESIZED; the second finds the same size
    // and stays silent. The fields are stored before onResize runs, so the callback sees the new
    // values through width() and height().
    bool changed = w != width_ || h != height_;
    width_ = w;
    height_ = h;
    if (changed && onResize) onResize(w, h);
}

void Window::SetFullscreen(bool on) {
    // The flag follows what SDL accepted, so a refused switch leaves fullscreen() as it was.
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) ==
        0)
        fullscreen_ = on;
    else
        Log::Warning(std::string("Window: fullscreen switch refused (") + SDL_GetError() + ")");
    RefreshSize();
}

bool Window::SetVSync(bool on) {
    // The swap interval belongs to the current context, so Open calls this after making it
    // current. When refused, vsync() keeps the last accepted value.
    bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
    if (ok) vsync_ = on;
    return ok;
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str());
}

void Window::SetSize(int width, int height) {
    if (fullscreen_ || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
    RefreshSize();
}

void Window::Swap() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

int Window::AddEventListener(EventListener listener) {
    // Ids count up and are not handed out again after a removal, so an old id cannot remove a
    // newer listener.
    int id = nextListener_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Window::RemoveEventListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Stays set across frames until ClearQuitRequest.
        if (e.type == SDL_QUIT) quitRequested_ = true;
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quitRequested_ = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                RefreshSize();
        }
        // A listener may remove itself while being called; walk a copy.
        auto copy = listeners_;
        // Because of the copy, a listener removed by an earlier one still gets this event, and one
        // added now starts with the next.
        for (auto& l : copy) l.fn(&e);
    }
}

std::vector<Resolution> Window::Resolutions() const {
    std::vector<Resolution> out;
    int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
    if (display < 0) display = 0;
    int modes = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < modes; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
        Resolution r{m.w, m.h, m.refresh_rate};
        // SDL lists modes per pixel format too, so 1920x1080 at 60 Hz may come up twice; only the
        // first is kept.
        if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    }
    // The list is never empty, even when SDL reports an error or no modes.
    if (out.empty()) out.push_back({width_, height_, 60});
    // Width decides first, then height, then refresh rate: 1920x1080 at 144, 1920x1080 at 60,
    // 1280x720 at 144.
    std::sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
        if (a.width != b.width) return a.width > b.width;
        if (a.height != b.height) return a.height > b.height;
        return a.refreshRate > b.refreshRate;
    });
    return out;
}

}  // namespace engine
