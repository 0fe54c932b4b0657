/*
 * Keeps the balance in a static field and writes it to the preference store after each change.
 */
#include "race/PlayerData.h"

#include <cstdint>
#include <limits>

#include "platform/core/Log.h"
#include "platform/store/Preferences.h"

namespace {

constexpr const char* kCurrencyKey = "Currency";

// Money sums stop at the ends of the stored int instead of wrapping round to the other sign.
int Saturate(int64_t v) {
    // For example, 2147483000 + 1000 gives 2147483647. Callers widen to 64 bits before adding,
    // since the sum would otherwise overflow before reaching this check.
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

void PlayerData::LoadCurrency() {
    if (!engine::Preferences::HasKey(kCurrencyKey)) {
        currency = startingCurrency;
        SaveCurrency();
        return;
    }
    // The current balance is the fallback if the key holds another type.
    currency = engine::Preferences::GetInt(kCurrencyKey, currency);
}

void PlayerData::SaveCurrency() {
    engine::Preferences::SetInt(kCurrencyKey, currency);
    engine::Preferences::Save();
}

void PlayerData::AddCurrency(int amount) {
    currency = engine::Preferences::GetInt(kCurrencyKey, currency);
    currency = Saturate(int64_t{currency} + amount);
    SaveCurrency();
}

void PlayerData::DeductCurrency(int amount) {
    // Works from the balance in memory, so LoadCurrency must come first. A balance of 50 less 80
    // becomes -30, and further deductions then change nothing.
    if (currency > 0) currency = Saturate(int64_t{currency} - amount);
    SaveCurrency();
}

void PlayerData::ClearData() {
    engine::Preferences::DeleteAll();
    // Saving after the wipe recreates the currency key, so the next LoadCurrency does not see a
    // first start.
    currency = startingCurrency;
    SaveCurrency();
    engine::Log::Info("Player data has been reset.");
}

void PlayerData::Unlock(const std::string& name) {
    engine::Preferences::SetInt(name, 1);
    engine::Preferences::Save();
}
