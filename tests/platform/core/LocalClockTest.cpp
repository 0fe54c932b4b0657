/*
 * Checks that local ticks, 10,000,000 to the second, follow the TZ variable by switching it
 * between two zones and restoring it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/core/LocalClock.h"

using namespace engine;

TEST(LocalClock, LocalTicksCountFromYearOneOnTheLocalClock) {
    const char* old = std::getenv("TZ");
    // A copy, because setenv may invalidate the text getenv returned; old then serves just to tell
    // unset from empty.
    std::string saved = old ? old : "";
    auto epoch = std::chrono::system_clock::from_time_t(0);
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(LocalClock::LocalTicksAt(epoch), LocalClock::kUnixEpochTicks);
    EXPECT_EQ(LocalClock::LocalTicksAt(epoch + std::chrono::milliseconds(1500)),
              LocalClock::kUnixEpochTicks + 15000000ULL);
    setenv("TZ", "XST-3", 1);  // three hours east of Greenwich
    tzset();
    EXPECT_EQ(LocalClock::LocalTicksAt(epoch),
              LocalClock::kUnixEpochTicks + 3ULL * 3600 * LocalClock::kTicksPerSecond);
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
