/*
 * Holds the list of named driver-aid presets and the index of the one selected for the whole game.
 * Callers reach a preset's aids by index, and an index outside the list falls back to the selected
 * one, so a car can follow the shared choice.
 */
#include "platform/carphysics/DrivingBehaviour.h"

namespace carphysics {

namespace {

int g_selected = 1;

std::vector<DrivingBehaviour> MakePresets() {
    std::vector<DrivingBehaviour> out;
    CarAssists sim;  // no aids at all
    sim.ABS = false;
    out.push_back({"Simulator", sim});
    CarAssists racing;
    racing.TCS = true;
    racing.TCSStrength = 1;
    racing.ESP = true;
    racing.ESPStrength = 0.4f;
    racing.ESPAngle = 8;
    out.push_back({"Racing", racing});
    CarAssists drift;  // the tail is free to slide: no stability or traction control
    drift.steeringHelper = true;
    drift.steerHelperStrength = 0.05f;
    out.push_back({"Drift", drift});
    // Semi-Arcade copies Racing and Arcade copies Semi-Arcade, so a change to Racing's aids
    // reaches both unless they set that field themselves.
    CarAssists semi = racing;
    semi.steeringHelper = true;
    semi.steerHelperStrength = 0.1f;
    semi.tractionHelper = true;
    semi.tractionHelperStrength = 0.4f;
    out.push_back({"Semi-Arcade", semi});
    CarAssists arcade = semi;
    arcade.TCSStrength = 1;
    arcade.ESPStrength = 0.8f;
    arcade.ESPAngle = 4;
    arcade.steerHelperStrength = 0.25f;
    arcade.tractionHelperStrength = 0.8f;
    out.push_back({"Arcade", arcade});
    return out;
}

}  // namespace

const std::vector<DrivingBehaviour>& DrivingBehaviours::Presets() {
    // Built on the first call and kept, so references handed out stay valid.
    static const std::vector<DrivingBehaviour> presets = MakePresets();
    return presets;
}

int DrivingBehaviours::Selected() {
    return g_selected;
}

bool DrivingBehaviours::Select(int index) {
    if (index < 0 || index >= static_cast<int>(Presets().size())) return false;
    g_selected = index;
    return true;
}

const CarAssists& DrivingBehaviours::Assists(int index) {
    const auto& presets = Presets();
    // Select stores only checked indices, so the fallback is in range: -1 gives preset 1 until
    // another is selected.
    if (index < 0 || index >= static_cast<int>(presets.size())) index = g_selected;
    return presets[static_cast<size_t>(index)].assists;
}

}  // namespace carphysics
