// The physical set-up of a level vehicle on an empty root object: its body (1150 kg), hull
// collider, four wheel colliders (front left, front right, rear left, rear right) and its
// VehicleController2017. The looks are the scene's.
#pragma once

#include <array>

#include "platform/core/Core.h"
#include "platform/leveltemplate/VehicleController2017.h"

namespace leveltemplate {

// Where the wheels sit, in the vehicle's frame (m).
inline constexpr std::array<engine::Vector3, 4> kWheelMounts{
    engine::Vector3{-0.8f, 0.55f, 1.3f}, engine::Vector3{0.8f, 0.55f, 1.3f},
    engine::Vector3{-0.8f, 0.55f, -1.3f}, engine::Vector3{0.8f, 0.55f, -1.3f}};
inline constexpr float kWheelRadius = 0.34f;

VehicleController2017* BuildVehicleRig(engine::Scene& scene, engine::GameObject& root);

}  // namespace leveltemplate
