// The free-ride cameras, switched by the free-ride CameraManager in this order: "Camera-1-Chase"
// (close behind the car), "Camera-2-Far" (further back and higher), "Camera-3-Bonnet" (on the
// bonnet), "Camera-4-Orbit" (turned round the car by dragging), "Camera-5-Trailer" (high above
// and behind, the lorry park's view for backing onto the trailer). The lorry park is a
// TrailerCamera volume that shows the last one while the car is in it.
#pragma once

#include "platform/core/Core.h"
#include "world/CameraManager.h"
#include "world/FreeRideMap.h"

namespace world {

inline constexpr int kTrailerCameraIndex = 4;

CameraManager* BuildFreeRideCameras(engine::Scene& scene, engine::Transform* car, const FreeRideMap& map);

}  // namespace world
