#include "platform/core/RoutineFrames.h"

#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ROUTINE_FRAME_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ROUTINE_FRAME_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ROUTINE_FRAME_POISON(p, n) ((void)(p), (void)(n))
#define ROUTINE_FRAME_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::RoutineFrames {

namespace {

// Frames in steps of 64 bytes up to 4 KB are kept; a larger one (a routine with a big local array)
// comes from the heap each time.
constexpr std::size_t kStep = 64, kClasses = 64;

struct FreeFrame {
    FreeFrame* next;
};

// Plain data, never destroyed: a routine freed while the program ends still finds its list.
constinit FreeFrame* g_free[kClasses] = {};
constinit std::mutex g_lock;

std::size_t ClassOf(std::size_t size) {
    return (size + kStep - 1) / kStep - 1;
}

}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size == 0 ? 1 : size);
    if (c >= kClasses) return ::operator new(size);
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (FreeFrame* f = g_free[c]) {
            ROUTINE_FRAME_UNPOISON(f, (c + 1) * kStep);
            g_free[c] = f->next;
            return f;
        }
    }
    return ::operator new((c + 1) * kStep);
}

void Release(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = ClassOf(size == 0 ? 1 : size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = g_free[c];
    g_free[c] = f;
    // A kept frame is out of bounds until it is handed out again: a routine used after its end
    // still shows as an error under the address sanitizer (the link itself stays readable).
    ROUTINE_FRAME_POISON(reinterpret_cast<char*>(f) + sizeof(FreeFrame), (c + 1) * kStep - sizeof(FreeFrame));
}

}  // namespace engine::RoutineFrames
