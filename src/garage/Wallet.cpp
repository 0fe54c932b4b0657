/*
 * Adds money without 32-bit wrap-around and formats totals for display.
 */
#include "garage/Wallet.h"

#include <limits>

#include "platform/core/TextFormat.h"

namespace garage {

int32_t SaturatingAdd(int32_t a, int64_t b) {
    // In 64 bits 2147483647 + 1 is 2147483648, which is then cut back to 2147483647.
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

std::string MoneyLabel(int32_t total) {
    // Negative totals stay plain too: -1500 gives "-1500 $".
    std::string digits =
        total > 50 ? engine::TextFormat::ToText(total, "###,###,###,###") : std::to_string(total);
    return digits + " $";
}

}  // namespace garage
