/*
 * Fills the preference store with starting values, guarded by the "FirstRun" marker. Awake runs it
 * with the scene's startingScore; it is static so that the menu's data reset can run it too, with
 * 0, once the store has been erased.
 */
#include "menu/MainUtility.h"

#include <string>

#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(MainUtility)

using engine::Preferences;

bool MainUtility::WriteFirstRunDefaults(int startingScore) {
    // Only the exact value 3 counts as done; anything else rewrites every key below, "Coins"
    // included.
    if (Preferences::GetInt("FirstRun") == 3) return false;
    Preferences::SetInt("FirstRun", 3);
    Preferences::SetInt("CarLevelNum", 1);
    Preferences::SetInt("BusLevelNum", 1);
    Preferences::SetInt("TruckLevelNum", 1);
    Preferences::SetInt("TruckColor0", 0);
    Preferences::SetInt("TruckColor1", 1);
    Preferences::SetInt("AmbientSound", 3);
    Preferences::SetInt("Sea", 3);
    Preferences::SetInt("Car0", 3);
    Preferences::SetInt("Bus0", 3);
    Preferences::SetInt("Truck0", 3);
    Preferences::SetInt("Coins", startingScore);
    Preferences::SetInt("LevelXP", 1);
    // Variant 0 of every customisation family is owned on every vehicle from the start.
    for (int v = 0; v <= 9; ++v)
        for (const char* stem : {"Ring0", "Exhaust0", "Guard0", "Horn0", "Roof0", "Stikerler0", "tekerler0"})
            Preferences::SetInt(std::to_string(v) + stem, 3);
    // The loop wrote 10 x 7 = 70 keys, from "0Ring0" to "9tekerler0"; one Save covers them all.
    Preferences::Save();
    return true;
}

void MainUtility::Awake() {
    WriteFirstRunDefaults(startingScore);
}

void MainUtility::Reflect(engine::Reflector& r) {
    engine::Field(r, "Loading", Loading);
    engine::Field(r, "exitMenu", exitMenu);
    engine::Field(r, "startingScore", startingScore);
    engine::Field(r, "xx", xx);
    engine::Field(r, "yy", yy);
}
