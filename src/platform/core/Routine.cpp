/*
 * Runs a scene's coroutines and timers in passes over flat lists. Start wraps a Routine's frame in
 * a RoutineTask and resumes it up to its first wait; the wait notes on the task which coroutine to
 * resume and when, and ResumeFrame or ResumeEndOfFrame picks up those that are due. Awaiting
 * another Routine moves the task's leaf to the child, and the child's end moves it back. Stopping
 * only sets flags: Collect frees the frames, and it is held off while a pass is walking the lists.
 */
#include "platform/core/Routine.h"

#include <cstdlib>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineFrames.h"
#include "platform/core/Time.h"

namespace engine {

namespace {

// Reserves twice the count, so growth is rare: the first task makes room for 2, the third for 6,
// the seventh for 14.
void KeepRoomForTasks(std::vector<std::unique_ptr<RoutineTask>>& list, size_t tasks) {
    if (list.capacity() < tasks) list.reserve(2 * tasks);
}

}  // namespace

void Routine::promise_type::unhandled_exception() {
    Log::Error("A timed routine threw an exception; the game stops.");
    std::abort();
}

void* Routine::promise_type::operator new(std::size_t size) {
    return RoutineFrames::Allocate(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    RoutineFrames::Release(frame, size);
}

// The ended frame stays suspended here: an awaited child is freed by its Routine object, a root by
// Collect or Clear. Returning the parent's handle resumes it directly without deepening the stack;
// a root returns the no-op handle, which gives control back to Resume.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.task) p.task->leaf = Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    if (p.task) p.task->finished = true;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// The child was created suspended and without a task; it takes its parent's, so a wait at any
// depth writes to the same task. Returning the child's handle starts it at once.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.task = parent.promise().task;
    child.continuation = parent;
    if (child.task) child.task->leaf = handle_;
    return handle_;
}

namespace {
RoutineTask* TaskOf(Routine::Handle h) {
    return h.promise().task;
}
}  // namespace

// ResumeFrame checks what is noted here. Because the frame is recorded, even a zero wait lasts
// into a later frame: set in frame 10, it is due in frame 11 at the earliest.
void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineTask* t = TaskOf(h)) {
        t->leaf = h;
        t->wait = WaitKind::Seconds;
        t->wakeTime = RoutineScheduler::Now() + seconds;
        t->waitFrame = RoutineScheduler::Frame();
    }
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineTask* t = TaskOf(h)) {
        t->leaf = h;
        t->wait = WaitKind::NextFrame;
        t->waitFrame = RoutineScheduler::Frame();
    }
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineTask* t = TaskOf(h)) {
        t->leaf = h;
        t->wait = WaitKind::EndOfFrame;
        t->waitFrame = RoutineScheduler::Frame();
    }
}

double RoutineScheduler::Now() {
    return Time::frameTime();
}
uint64_t RoutineScheduler::Frame() {
    return static_cast<uint64_t>(Time::frameCount());
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

// A coroutine may only be destroyed while suspended, so this must not be called from inside a
// routine of this scheduler.
void RoutineScheduler::Clear() {
    for (auto& t : tasks_)
        if (t->root) {
            t->root.destroy();
            t->root = {};
        }
    tasks_.clear();
    spareTasks_.clear();
    tasksMade_ = 0;
    timers_.clear();
}

// Runs the routine up to its first wait before returning. One that ends without waiting stays
// listed as finished until the next Collect, and its handle already reads as not running.
RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, std::string name) {
    if (!routine.valid()) return {};
    std::unique_ptr<RoutineTask> task;
    if (spareTasks_.empty()) {
        task = std::make_unique<RoutineTask>();
        // Every task made can be running or spare at once: room for all of them in both lists,
        // made now while making a task allocates anyway, so that a frame in which more routines
        // end (or run) than ever before allocates nothing.
        ++tasksMade_;
        KeepRoomForTasks(tasks_, tasksMade_);
        KeepRoomForTasks(spareTasks_, tasksMade_);
    } else {
        task = std::move(spareTasks_.back());
        spareTasks_.pop_back();
        *task = RoutineTask{};
    }
    task->id = nextId_++;
    task->owner = owner;
    if (owner) ++owner->routineTasks_;
    task->name = std::move(name);
    task->root = routine.release();
    task->leaf = task->root;
    task->root.promise().task = task.get();
    // The list holds pointers, so this reference survives the move below and any growth while the
    // routine starts others.
    RoutineTask& t = *task;
    tasks_.push_back(std::move(task));
    RoutineHandle h{t.id};
    Resume(t);
    return h;
}

// The running flag keeps Collect from destroying a frame that is executing. A routine that stops
// itself therefore goes on to its next wait or its end, and only then counts as finished.
void RoutineScheduler::Resume(RoutineTask& t) {
    t.wait = WaitKind::None;
    t.running = true;
    t.leaf.resume();
    t.running = false;
    if (t.stopRequested) t.finished = true;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    for (auto& t : tasks_)
        if (t->id == h.id) {
            if (t->running)
                t->stopRequested = true;
            else
                t->finished = true;
        }
    // Collecting during a pass would shift the indices it walks by; the pass collects at its end
    // instead.
    if (!resuming_) Collect();
}

void RoutineScheduler::Stop(const Component* owner, const std::string& name) {
    for (auto& t : tasks_)
        if (t->owner.get() == owner && t->name == name && !t->finished) {
            if (t->running)
                t->stopRequested = true;
            else
                t->finished = true;
        }
    if (!resuming_) Collect();
}

void RoutineScheduler::StopAll(const Component* owner) {
    // Nothing of its own to stop. A task whose owner is gone (the other kind the walk below stops)
    // never runs again anyway: the next frame's resume ends it.
    if (owner && owner->routineTasks_ == 0) return;
    for (auto& t : tasks_) {
        // A task whose owner is already gone reads an empty ref; match on either.
        if (t->owner.get() == owner || (!t->owner && !t->finished)) {
            if (t->running)
                t->stopRequested = true;
            else
                t->finished = true;
        }
    }
    if (!resuming_) Collect();
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    for (auto& t : tasks_)
        if (t->id == h.id) return !t->finished;
    return false;
}

int RoutineScheduler::RunningCount() const {
    int n = 0;
    for (auto& t : tasks_) n += !t->finished;
    return n;
}

void RoutineScheduler::AddTimer(Component* owner, std::string name, std::function<void()> fn, float delay,
                                float period) {
    auto timer = std::make_unique<Timer>();
    timer->owner = owner;
    timer->name = std::move(name);
    timer->fn = std::move(fn);
    timer->next = Now() + delay;
    timer->period = period;
    timers_.push_back(std::move(timer));
}

// A null name cancels all the owner's timers. They are only marked, so a callback may cancel its
// own timer; Collect erases them.
void RoutineScheduler::CancelTimers(const Component* owner, const std::string* name) {
    for (auto& t : timers_)
        if (t->owner.get() == owner && (!name || t->name == *name)) t->dead = true;
}

bool RoutineScheduler::HasTimer(const Component* owner, const std::string& name) const {
    for (auto& t : timers_)
        if (!t->dead && t->owner.get() == owner && t->name == name) return true;
    return false;
}

void RoutineScheduler::ResumeFrame() {
    double now = Now();
    uint64_t frame = Frame();
    resuming_ = true;
    // Index loop: routines may start others while they run.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.finished || t.running) continue;
        if (!t.owner) {
            t.finished = true;
            continue;
        }
        // A routine that began its wait during this pass has waitFrame equal to frame, so it is
        // not due even if the walk reaches it.
        bool due = (t.wait == WaitKind::NextFrame && frame > t.waitFrame) ||
                   (t.wait == WaitKind::Seconds && frame > t.waitFrame && now >= t.wakeTime);
        if (due) Resume(*tasks_[i]);
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer* timer = timers_[i].get();
        if (timer->dead) continue;
        if (!timer->owner) {
            timer->dead = true;
            continue;
        }
        // One call per frame at most, so a long frame does not fire a burst.
        if (now >= timer->next) {
            if (timer->period > 0) {
                // Stepping from the planned time keeps small delays from adding up: period 0.5,
                // next 10.0 and now 10.1 give 10.5. After a long frame, with now at 11.2, 10.5 is
                // already past and next becomes 11.7.
                timer->next += timer->period;
                if (timer->next < now) timer->next = now + timer->period;
            } else {
                timer->dead = true;
            }
            auto fn = timer->fn;  // the call may add timers
            fn();
        }
    }
    resuming_ = false;
    Collect();
}

void RoutineScheduler::ResumeEndOfFrame() {
    resuming_ = true;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.finished || t.running || t.wait != WaitKind::EndOfFrame) continue;
        if (!t.owner) {
            t.finished = true;
            continue;
        }
        Resume(*tasks_[i]);
    }
    resuming_ = false;
    Collect();
}

// Closes the gaps in place and keeps the order: of A, B, C with B finished, C moves to slot 1 and
// the size becomes 2. Shrinking leaves the capacity that Start reserved.
void RoutineScheduler::Collect() {
    size_t w = 0;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        if (tasks_[i]->finished && !tasks_[i]->running) {
            if (tasks_[i]->root) tasks_[i]->root.destroy();
            tasks_[i]->root = {};
            // Balances the count made in Start, which StopAll reads to return early.
            if (Component* owner = tasks_[i]->owner.get()) --owner->routineTasks_;
            spareTasks_.push_back(std::move(tasks_[i]));
            continue;
        }
        if (w != i) tasks_[w] = std::move(tasks_[i]);
        ++w;
    }
    tasks_.resize(w);
    std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return t->dead; });
}

}  // namespace engine
