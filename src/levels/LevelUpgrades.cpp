/*
 * Sells upgrade steps against a wallet kept in Preferences. A purchase builds the stored key,
 * reads the current level, checks the table ends and the price, then writes the wallet and the
 * level together.
 */
#include "levels/LevelUpgrades.h"

#include "platform/store/Preferences.h"

namespace levels {

using engine::Preferences;

// Built on the first call and shared afterwards, so callers may keep the reference.
const UpgradeTables& DefaultUpgrades() {
    static const UpgradeTables tables;
    return tables;
}

// These names are also the start of the stored keys, so changing one would lose sight of levels
// already bought.
const char* UpgradeName(UpgradeKind kind) {
    switch (kind) {
        case UpgradeKind::Engine:
            return "Engine";
        case UpgradeKind::Speed:
            return "Speed";
        case UpgradeKind::Brake:
            return "Brake";
    }
    return "";
}

std::string UpgradeKey(UpgradeKind kind, int vehicle) {
    return UpgradeName(kind) + std::to_string(vehicle);
}

int UpgradeLevels(UpgradeKind kind) {
    const UpgradeTables& t = DefaultUpgrades();
    switch (kind) {
        case UpgradeKind::Engine:
            return static_cast<int>(t.enginePower.size());
        case UpgradeKind::Speed:
            return static_cast<int>(t.maxSpeed.size());
        case UpgradeKind::Brake:
            return static_cast<int>(t.brakeUpgrade.size());
    }
    return 0;
}

bool BuyUpgrade(UpgradeKind kind, int vehicle, const std::string& walletKey) {
    const std::string key = UpgradeKey(kind, vehicle);
    const int level = Preferences::GetInt(key);
    // A negative stored level is treated as level 0, so the first step bought is 1.
    const int next = level < 0 ? 1 : level + 1;
    const auto& prices = DefaultUpgrades().price;
    // Four entries mean levels 0 to 3; at level 3 the next would be 4, and the purchase is refused
    // before the price is read.
    if (next >= UpgradeLevels(kind) || next >= static_cast<int>(prices.size())) return false;
    const int price = prices[static_cast<size_t>(next)];
    const int money = Preferences::GetInt(walletKey);
    if (money < price) return false;
    // From level 0 with 1000 in the wallet, step 1 costs 400 and leaves 600. Both values are set
    // before the single Save.
    Preferences::SetInt(walletKey, money - price);
    Preferences::SetInt(key, next);
    Preferences::Save();
    return true;
}

}  // namespace levels
