/*
 * Converts a system clock moment to local ticks, using the UTC offset in force at that moment, not
 * today's.
 */
#include "platform/core/LocalClock.h"

#include <ctime>

namespace engine::LocalClock {

std::uint64_t LocalTicksAt(std::chrono::system_clock::time_point t) {
    using Ticks = std::chrono::duration<long long, std::ratio<1, 10000000>>;
    // Floor rounds moments before 1970 downwards too, where a plain cast would round them up
    // towards zero.
    long long sinceEpoch = std::chrono::floor<Ticks>(t.time_since_epoch()).count();
    std::time_t secs = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
    std::tm local{};
    localtime_r(&secs, &local);
    long long ticks = static_cast<long long>(kUnixEpochTicks) + sinceEpoch +
                      static_cast<long long>(local.tm_gmtoff) * static_cast<long long>(kTicksPerSecond);
    // A negative count would wrap to a huge unsigned value.
    return ticks < 0 ? 0 : static_cast<std::uint64_t>(ticks);
}

std::uint64_t LocalTicksNow() {
    return LocalTicksAt(std::chrono::system_clock::now());
}

}  // namespace engine::LocalClock
