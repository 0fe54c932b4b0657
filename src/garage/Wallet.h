// The garage's money, one stored integer for the whole game: the garage, the daily gift, the
// advert offers, the free-ride world's tolls and fuel and the drift score all name this key. The
// racing kit's currency (PlayerData, "Currency") is a separate store; nothing moves between them.
#pragma once

#include <cstdint>
#include <string>

namespace garage {

inline constexpr const char* kWalletKey = "TotalMoney";

// a + b kept inside the 32-bit range: a sum that would pass it stops at the limit.
int32_t SaturatingAdd(int32_t a, int64_t b);

// The money label: totals above 50 grouped in threes ("1,234,567"), 50 and less in plain digits;
// then " $".
std::string MoneyLabel(int32_t total);

}  // namespace garage
