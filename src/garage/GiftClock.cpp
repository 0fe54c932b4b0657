#include "garage/GiftClock.h"

#include <chrono>
#include <ctime>

namespace garage {

namespace {
std::function<uint64_t()>& Source() {
    static std::function<uint64_t()> source;
    return source;
}
}  // namespace

uint64_t GiftClock::NowTicks() {
    if (Source()) return Source()();
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Local time: the system time moved by the zone's offset (summer time included).
    int64_t units =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
    return static_cast<uint64_t>(units + static_cast<int64_t>(local.tm_gmtoff) * 10000000) + kUnixEpochTicks;
}

void GiftClock::SetSource(std::function<uint64_t()> source) {
    Source() = std::move(source);
}

}  // namespace garage
