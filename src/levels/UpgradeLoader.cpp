/*
 * Overwrites the engine, speed and brake figures of the vehicle on the same object with table
 * entries chosen by the stored upgrade levels. It runs once, at Start, so an upgrade bought later
 * takes effect only when a scene starts again.
 */
#include "levels/UpgradeLoader.h"

#include <string>

#include "levels/LevelUpgrades.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(UpgradeLoader)

UpgradeLoader::UpgradeLoader() {
    // The default tables go in at construction, so the fields are already filled when Reflect
    // exposes them.
    const levels::UpgradeTables& t = levels::DefaultUpgrades();
    enginePower = t.enginePower;
    maxSpeed = t.maxSpeed;
    brakeUpgrade = t.brakeUpgrade;
}

void UpgradeLoader::Reflect(engine::Reflector& r) {
    engine::Field(r, "enginePower", enginePower);
    engine::Field(r, "maxSpeed", maxSpeed);
    engine::Field(r, "brakeUpgrade", brakeUpgrade);
}

void UpgradeLoader::Start() {
    const std::string& sceneName = engine::SceneManager::GetActiveScene().name();
    // The match is case-sensitive and finds the word anywhere in the name, so "MainMenu" is
    // skipped too.
    if (sceneName.find("Garage") != std::string::npos || sceneName.find("Menu") != std::string::npos) return;
    truck = GetComponent<VehicleController2017>();
    VehicleController2017* car = truck.get();
    if (!car) return;
    const int v = engine::Preferences::GetInt("TruckID");
    // A level outside its table leaves that figure as it is.
    auto pick = [](const std::vector<float>& table, const std::string& key, float& out) {
        // Level 0 is a real entry: it writes the table's first figure over whatever the vehicle
        // had.
        const int level = engine::Preferences::GetInt(key);
        if (level >= 0 && level < static_cast<int>(table.size())) out = table[static_cast<size_t>(level)];
    };
    pick(enginePower, levels::UpgradeKey(levels::UpgradeKind::Engine, v), car->enginePower);
    pick(maxSpeed, levels::UpgradeKey(levels::UpgradeKind::Speed, v), car->maxSpeed);
    pick(brakeUpgrade, levels::UpgradeKey(levels::UpgradeKind::Brake, v), car->brakePower);
}
