// The daily gift's clock: local date and time in ticks (100-nanosecond units since 1 January of
// year 1). Tests set the time; the game reads the system clock.
#pragma once

#include <cstdint>
#include <functional>

namespace garage {

class GiftClock {
  public:
    static constexpr uint64_t kTicksPerSecond = 10000000;
    // Ticks from 1 January of year 1 to 1 January 1970.
    static constexpr uint64_t kUnixEpochTicks = 621355968000000000ull;

    static uint64_t NowTicks();
    // Replaces the clock (tests); an empty function goes back to the system clock.
    static void SetSource(std::function<uint64_t()> source);
};

}  // namespace garage
