// The local tick clock: 100-nanosecond units since 0001-01-01 00:00:00 of the local clock, the
// form in which the garage stores its dates.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine::LocalClock {

inline constexpr std::uint64_t kTicksPerSecond = 10000000ULL;
inline constexpr std::uint64_t kUnixEpochTicks = 621355968000000000ULL;
// Local ticks of a moment: (Unix time + the local UTC offset at that moment) * 10^7 + epoch ticks.
std::uint64_t LocalTicksAt(std::chrono::system_clock::time_point t);
std::uint64_t LocalTicksNow();

}  // namespace engine::LocalClock
