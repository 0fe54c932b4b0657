#include "platform/core/AllocationCounter.h"

namespace engine {

// Constant-initialised, so operator new may count before any dynamic initialiser has run.
constinit std::atomic<bool> AllocationCounter::active_{false};
constinit std::atomic<std::uint64_t> AllocationCounter::allocations_{0};
constinit std::atomic<std::uint64_t> AllocationCounter::bytes_{0};

}  // namespace engine
