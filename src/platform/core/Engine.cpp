/*
 * Runs the frame loop over one active scene and gives game code static access to it. RunFrame
 * turns a frame delta into scaled time, spends it in fixed steps, then runs the scene's and
 * services' later phases in a fixed order. A scene change asked for by name waits in pendingScene_
 * until the frame's work is done, then LoadSceneNow swaps the scenes and lets the registered
 * sources fill the new one. The free functions find the scene through g_current, which the newest
 * engine sets.
 */
#include "platform/core/Engine.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>

#include "platform/core/AllocationCounter.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
bool g_quit = false;
// Set by a scene source that has the scene being loaded but could not build it.
bool g_sceneBroken = false;
// Copies of the engine's options, so the static Application queries work without an engine
// pointer.
bool g_headless = true;
bool g_presentation = true;
int g_screenW = 1280, g_screenH = 720;

// A local static is made on first use, so sources can be added during static initialisation of
// other files.
std::vector<SceneManager::Builder>& Sources() {
    static std::vector<SceneManager::Builder> s;
    return s;
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(options) {
    g_current = this;
    g_headless = options_.headless;
    g_presentation = options_.presentation;
    g_quit = false;
    // Reset comes first, so it can't overwrite the step and cap taken from the options.
    Time::Reset();
    Time::state().fixedDeltaTime = options_.fixedDelta;
    Time::state().maximumDeltaTime = options_.maximumDelta;
    templates_ = std::make_unique<Scene>("__templates", true);
    scene_ = std::make_unique<Scene>("Untitled");
}

Engine::~Engine() {
    // The scenes go while the services still exist, since component teardown may use them.
    scene_.reset();
    templates_.reset();
    // Last started, first stopped: input and sound hang on to the window the first service opened.
    while (!services_.empty()) services_.pop_back();
    // A newer engine may have taken over g_current, and then it keeps it.
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() {
    return g_current;
}

void Engine::AddService(std::unique_ptr<EngineService> service) {
    services_.push_back(std::move(service));
}

void Engine::SwitchScene(std::unique_ptr<Scene> next) {
    // Objects kept alive move over before the old scene goes.
    for (GameObject* go : scene_->TakeKeepAlive()) scene_->MoveRootTo(go, *next);
    std::unique_ptr<Scene> old = std::move(scene_);
    // The new scene is in place before the old one is destroyed, so teardown code that asks for
    // the active scene gets the new one.
    scene_ = std::move(next);
    old.reset();
}

Scene& Engine::NewScene(const std::string& name) {
    SwitchScene(std::make_unique<Scene>(name));
    return *scene_;
}

// The swap happens before the build, so a failed load still leaves the new scene active and the
// old one gone.
bool Engine::LoadSceneNow(const std::string& name) {
    auto next = std::make_unique<Scene>(name);
    // Swap first so that code run while building finds the new scene as the active one.
    Scene* raw = next.get();
    for (GameObject* go : scene_->TakeKeepAlive()) scene_->MoveRootTo(go, *next);
    std::unique_ptr<Scene> old = std::move(scene_);
    scene_ = std::move(next);
    old.reset();
    raw->BeginLoad();
    // Cleared for each load, so an earlier broken scene can't silence this one's error.
    g_sceneBroken = false;
    bool ok = SceneManager::Build(name, *raw);
    raw->EndLoad();
    if (!ok && !g_sceneBroken)
        Log::Error("Scene '" + name + "' couldn't be loaded: no scene of that name exists.");
    return ok;
}

void Engine::RequestLoadScene(const std::string& name) {
    // A second request in the same frame replaces the first.
    pendingScene_ = name;
}

void Engine::AdvanceTime() {
    Time::State& t = Time::state();
    float raw =
        options_.headless ? options_.headlessDelta : (nextDelta_ >= 0 ? nextDelta_ : options_.headlessDelta);
    // A delta set from outside serves one frame; negative means none is set.
    nextDelta_ = -1;
    if (raw < 0) raw = 0;
    t.unscaledDeltaTime = raw;
    t.unscaledTime += raw;
    // Only scaled time is capped. With a raw delta of 0.25, a cap of 0.1 and time scale 0.5,
    // unscaled time gains 0.25 and scaled time 0.05.
    float capped = raw > t.maximumDeltaTime ? t.maximumDeltaTime : raw;
    t.deltaTime = capped * t.timeScale;
    t.time += t.deltaTime;
    t.accumulator += t.deltaTime;
    ++t.frameCount;
}

void Engine::RunFrame() {
    AdvanceTime();
    for (auto& s : services_) s->OnBeginFrame();
    Scene& sc = *scene_;
    sc.RunStarts();

    Time::State& t = Time::state();
    int steps = 0;
    // With the default options this is 0.1 / 0.02 = 5, plus 1 spare, so 6.
    const int maxSteps = static_cast<int>(std::lround(t.maximumDeltaTime / t.fixedDeltaTime)) + 1;
    // The small tolerance lets a step run when rounding leaves the accumulator just under a full
    // step.
    while (t.accumulator + 1e-9 >= t.fixedDeltaTime && steps < maxSteps) {
        t.accumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        // The counter covers the whole program, so allocations by other threads during the step
        // are included.
        const uint64_t before = AllocationCounter::allocations();
        sc.RunFixedUpdate();
        const uint64_t afterUpdate = AllocationCounter::allocations();
        sc.RunSystemsFixedStep(t.fixedDeltaTime);
        stepAllocations_.fixedUpdate += afterUpdate - before;
        stepAllocations_.systems += AllocationCounter::allocations() - afterUpdate;
        t.inFixedStep = false;
        ++t.fixedStepCount;
        ++steps;
    }
    // At time scale 4 a capped frame adds 0.4 s, or 20 steps of 0.02; 6 run and the remaining 0.28
    // s is dropped.
    if (t.accumulator > t.fixedDeltaTime) t.accumulator = 0;  // dropped steps: do not spiral
    // The fraction of a step left over, for rendering between steps: 0.005 s left of 0.02 gives
    // 0.25.
    t.interpolation = t.fixedDeltaTime > 0 ? static_cast<float>(t.accumulator / t.fixedDeltaTime) : 0;

    sc.RunUpdate();
    sc.RunRoutines();
    sc.RunSystemsAnimate();
    sc.RunLateUpdate();
    sc.RunSystemsLateUpdate();
    for (auto& s : services_) s->OnAfterLateUpdate(sc);
    for (auto& s : services_) s->OnRender(sc, t.interpolation);
    sc.RunEndOfFrame();
    sc.ProcessDestroys();
    if (!pendingScene_.empty()) {
        // Taken out and cleared before loading, so a request made while the scene is being built
        // stays pending for the next frame. The load destroys the scene behind sc, which must not
        // be used after this block.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(name);
    }
    for (auto& s : services_) s->OnEndFrame();
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !g_quit; ++i) RunFrame();
}

void Engine::RunSeconds(float seconds) {
    // Measured on the unscaled clock, so the loop also ends while the game is paused at time scale
    // 0.
    double end = Time::state().unscaledTime + seconds;
    while (Time::state().unscaledTime + 1e-9 < end && !g_quit) RunFrame();
}

// ---- scene sources ----

void SceneManager::AddSource(Builder builder) {
    Sources().push_back(std::move(builder));
}

void SceneManager::CouldNotBuild() {
    // Only silences the error in LoadSceneNow; Build still asks the remaining sources.
    g_sceneBroken = true;
}

bool SceneManager::Build(const std::string& name, Scene& scene) {
    for (auto& b : Sources())
        if (b(name, scene)) return true;
    return false;
}

void SceneManager::LoadScene(const std::string& name) {
    if (g_current) g_current->RequestLoadScene(name);
}

Scene& SceneManager::GetActiveScene() {
    return ActiveScene();
}

// ---- free functions on the active scene ----

Scene& ActiveScene() {
    if (!g_current) {
        Log::Error("No engine is running; the game needs an engine::Engine before its scenes.");
        // The function returns a reference, so it has no way to report that there is no scene.
        std::abort();
    }
    return g_current->scene();
}

GameObject* Instantiate(const GameObject& original) {
    return ActiveScene().Instantiate(original);
}
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return ActiveScene().Instantiate(original, position, rotation, parent);
}
GameObject* Instantiate(const GameObject& original, Transform* parent, bool keepWorldPose) {
    return ActiveScene().Instantiate(original, parent, keepWorldPose);
}
void Destroy(GameObject* go, float delay) {
    // Uses the object's own scene, which needn't be the active one. Null and objects without a
    // scene are ignored.
    if (go && go->scene()) go->scene()->Destroy(go, delay);
}
void Destroy(Component* c) {
    if (c && c->scene()) c->scene()->Destroy(c);
}
void DestroyImmediate(GameObject* go) {
    if (go && go->scene()) go->scene()->DestroyImmediate(go);
}
void DestroyImmediate(Component* c) {
    if (c && c->scene()) c->scene()->DestroyImmediate(c);
}
void DontDestroyOnLoad(GameObject* go) {
    if (go && go->scene()) go->scene()->KeepAlive(go);
}
GameObject* FindGameObject(const std::string& name) {
    return ActiveScene().Find(name);
}
GameObject* FindWithTag(const std::string& tag) {
    return ActiveScene().FindWithTag(tag);
}

// ---- application ----

void Application::Quit() {
    // Only sets a flag: the current frame finishes, and RunFrames and RunSeconds stop before the
    // next. Making a new Engine clears it.
    g_quit = true;
}
bool Application::quitRequested() {
    return g_quit;
}
void Application::ClearQuit() {
    g_quit = false;
}
bool Application::isHeadless() {
    return g_headless;
}
bool Application::hasPresentation() {
    return g_presentation;
}

bool Application::OpenURL(const std::string& url) {
    // Only web addresses, handed to the desktop's opener as one argument: never through a shell.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log::Warning("Refused to open a non-web address: " + url);
        return false;
    }
    for (char ch : url)
        if (static_cast<unsigned char>(ch) < 0x20) return false;
    // Headless runs log the address and report success without opening anything.
    if (g_headless) {
        Log::Info("Open URL: " + url);
        return true;
    }
    pid_t pid = fork();
    if (pid == 0) {
        execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit ends the child without running the exit handlers or
        // flushing the buffers it shares with the game.
        _exit(127);
    }
    // True means the child process was started, not that the address opened.
    return pid > 0;
}

int Screen::width() {
    return g_screenW;
}
int Screen::height() {
    return g_screenH;
}
// The size belongs to no engine, so it stays when one is destroyed or made.
void Screen::SetSize(int w, int h) {
    g_screenW = w;
    g_screenH = h;
}

}  // namespace engine
