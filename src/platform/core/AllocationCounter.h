// Heap allocations counted, so a run can show that its steady state allocates nothing. The counting
// operators new and delete are compiled into the game executable and the benchmarks only
// (src/app/counting/CountingOperatorNew.cpp); libraries and tests keep the standard ones, and there
// the counter stays inactive and reads zero.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class AllocationCounter {
  public:
    // True when this program's operator new counts (set by the counting operators at start-up).
    static bool active() { return active_.load(std::memory_order_relaxed); }
    // Allocations through operator new since the program started, on any thread.
    static std::uint64_t allocations() { return allocations_.load(std::memory_order_relaxed); }
    // Bytes asked for by those allocations.
    static std::uint64_t bytes() { return bytes_.load(std::memory_order_relaxed); }

    // Called by the counting operators only.
    static void Activate() { active_.store(true, std::memory_order_relaxed); }
    static void Count(std::size_t size) {
        allocations_.fetch_add(1, std::memory_order_relaxed);
        bytes_.fetch_add(size, std::memory_order_relaxed);
    }

  private:
    static std::atomic<bool> active_;
    static std::atomic<std::uint64_t> allocations_;
    static std::atomic<std::uint64_t> bytes_;
};

// The allocations made between its creation and a reading: what a piece of work allocates.
class AllocationSpan {
  public:
    AllocationSpan() : start_(AllocationCounter::allocations()) {}
    std::uint64_t allocations() const { return AllocationCounter::allocations() - start_; }
    void Restart() { start_ = AllocationCounter::allocations(); }

  private:
    std::uint64_t start_;
};

}  // namespace engine
