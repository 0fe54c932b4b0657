// The level vehicle's upgrades: three tables indexed by the stored upgrade level ("Engine" +
// vehicle, "Speed" + vehicle, "Brake" + vehicle) and the wallet price of each step up.
#pragma once

#include <string>
#include <vector>

namespace levels {

enum class UpgradeKind { Engine = 0, Speed = 1, Brake = 2 };

struct UpgradeTables {
    std::vector<float> enginePower{300, 360, 430, 510};       // N m peak torque
    std::vector<float> maxSpeed{90, 110, 130, 155};           // km/h
    std::vector<float> brakeUpgrade{1600, 2200, 2900, 3700};  // N m per wheel
    std::vector<int> price{0, 400, 900, 1600};                // wallet price of reaching each level
};

const UpgradeTables& DefaultUpgrades();

// "Engine3", "Speed3", "Brake3" for vehicle 3.
std::string UpgradeKey(UpgradeKind kind, int vehicle);
const char* UpgradeName(UpgradeKind kind);
int UpgradeLevels(UpgradeKind kind);  // how many levels the table has

// Buys the next level of `kind` for `vehicle` from the stored wallet total under `walletKey`:
// false (nothing changes) at the top level or when the wallet holds less than the price.
bool BuyUpgrade(UpgradeKind kind, int vehicle, const std::string& walletKey);

}  // namespace levels
