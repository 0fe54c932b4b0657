// Timed routines as C++20 coroutines, owned by a component and resumed by its scene once per frame:
//
//     engine::Routine Countdown(float delay) {
//         co_await engine::WaitForSeconds{delay};   // scaled time: frozen while paused
//         co_await engine::NextFrame{};             // one frame, also while paused
//         co_await Other();                          // runs Other to its end, then carries on
//     }
//     StartCoroutine(Countdown(1.5f), "Countdown");
//
// A routine runs synchronously up to its first wait when started. Routines stop when their object
// is deactivated or destroyed, when stopped by handle or by name, and never outlive their scene.
// Coroutines take their parameters by value (a reference parameter would dangle after the first wait).
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace engine {

class Component;
struct RoutineTask;

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from RoutineFrames, which reuses them.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() noexcept {}

  private:
    Handle handle_;
};

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

// Waits scaled seconds (frozen at time scale 0). Resumes in the first later frame whose game time
// has reached the end of the wait.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits one frame (also while paused).
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until after this frame has been rendered.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct RoutineTask {
    uint64_t id = 0;
    Ref<Component> owner;
    std::string name;
    Routine::Handle root;
    Routine::Handle leaf;  // the innermost routine, the one to resume
    WaitKind wait = WaitKind::None;
    double wakeTime = 0;
    uint64_t waitFrame = 0;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

// The routines and repeating timers of one scene.
class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle Start(Component* owner, Routine routine, std::string name);
    void Stop(RoutineHandle h);
    void Stop(const Component* owner, const std::string& name);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle h) const;
    int RunningCount() const;

    void AddTimer(Component* owner, std::string name, std::function<void()> fn, float delay, float period);
    void CancelTimers(const Component* owner, const std::string* name);
    bool HasTimer(const Component* owner, const std::string& name) const;

    // Resumes routines whose wait is over (after Update) and fires due timers.
    void ResumeFrame();
    // Resumes routines waiting for the end of the frame.
    void ResumeEndOfFrame();
    void Clear();

    // The task running right now (for waits to find their routine's clock).
    static double Now();
    static uint64_t Frame();

  private:
    void Resume(RoutineTask& t);
    void Collect();

    struct Timer {
        Ref<Component> owner;
        std::string name;
        std::function<void()> fn;
        double next = 0;
        float period = 0;  // 0 or less: once
        bool dead = false;
    };
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<std::unique_ptr<RoutineTask>> spareTasks_;  // ended tasks, reused by Start
    size_t tasksMade_ = 0;
    std::vector<std::unique_ptr<Timer>> timers_;
    uint64_t nextId_ = 1;
    bool resuming_ = false;
};

}  // namespace engine
