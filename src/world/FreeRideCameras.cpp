/*
 * Creates five cameras tagged as main, with only the close chase camera left enabled, then the
 * manager that knows them by name and the lorry park's trigger volume. A camera's place in the
 * manager's name list is its index, so the list, the object names and kTrailerCameraIndex have to
 * change together: index 4 is the fifth name, "Camera-5-Trailer".
 */
#include "world/FreeRideCameras.h"

#include "garage/CameraMove.h"
#include "platform/audio/AudioListener.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "world/FreeRideDriver.h"
#include "world/TrailerCamera.h"
#include "world/WorldBlocks.h"

using engine::GameObject;
using engine::Vector3;

namespace world {

namespace {

// The position is local to the parent, so with a null parent it is a world position.
engine::Camera* MakeCamera(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                           Vector3 at) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->tag = "MainCamera";  // the main camera is whichever of them renders
    go->transform()->SetLocalPosition(at);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->fieldOfView = 60;
    return cam;
}

void Chase(engine::Camera* cam, engine::Transform* car, float distance, float height) {
    auto* chase = cam->gameObject()->AddComponent<FreeRideChaseCamera>();
    chase->target = car;
    chase->distance = distance;
    chase->height = height;
}

// The lorry park's volume, and the arrow on the way in that points at the trailer.
void TrailerVolume(engine::Scene& scene, const FreeRideMap& map) {
    const MapArea& park = map.trailerParking;
    GameObject* volume = scene.CreateGameObject("TrailerCameraVolume");
    // A map area's centre is at ground level, so the box is raised by half its height: 6 m high,
    // centred at y = 3. The area's heading is not applied, which holds while the park's heading is
    // 0.
    volume->transform()->SetPosition(park.centre + Vector3(0, park.size.y / 2, 0));
    auto* box = volume->AddComponent<engine::BoxCollider>();
    box->size = park.size;
    box->isTrigger = true;
    auto* view = volume->AddComponent<TrailerCamera>();
    view->cameraIndex = kTrailerCameraIndex;
    GameObject* arrow = scene.CreateGameObject("TrailerHelpArrow");
    // 9 m north of the trailer's position and 4 m above it, at (270, 4.05, -886). The blocks below
    // are placed relative to this point, with the shaft above the head so that the arrow points
    // down.
    const Vector3 tip = map.trailerStart.position + Vector3(0, 4, 9);
    arrow->transform()->SetPosition(tip);
    auto paint = Lit(engine::Color{1, 0.55f, 0.05f, 1});
    Block(scene, "Shaft", arrow->transform(), {0, 1.6f, 0}, {0.5f, 2.4f, 0.5f}, paint, false);
    Block(scene, "Head", arrow->transform(), {0, 0.2f, 0}, {1.2f, 0.6f, 1.2f}, paint, false, nullptr, 45);
    view->helpArrow = arrow;
    GameObject* checkpoints = scene.CreateGameObject(FreeRideMap::kTrailerCheckpointsObject);
    view->checkPoints = checkpoints;
}

}  // namespace

CameraManager* BuildFreeRideCameras(engine::Scene& scene, engine::Transform* car, const FreeRideMap& map) {
    const Vector3 start = map.playerStart.position;
    // The offsets are along world axes. They put the camera behind the car because playerStart
    // heads north: the start at (4, 0.4, -40) gives (4, 3.4, -48).
    engine::Camera* chase = MakeCamera(scene, "Camera-1-Chase", nullptr, start + Vector3(0, 3, -8));
    Chase(chase, car, 7, 2.6f);
    // The one listener rides with the close chase camera, which follows the car whichever renders.
    chase->gameObject()->AddComponent<engine::AudioListener>();
    engine::Camera* far = MakeCamera(scene, "Camera-2-Far", nullptr, start + Vector3(0, 5, -13));
    Chase(far, car, 12, 4.5f);
    // A child of the car, so it needs no chase component to follow it.
    engine::Camera* bonnet = MakeCamera(scene, "Camera-3-Bonnet", car, {0, 1.5f, 0.3f});
    bonnet->nearClipPlane = 0.1f;
    engine::Camera* orbit = MakeCamera(scene, "Camera-4-Orbit", nullptr, start + Vector3(0, 3, -8));
    orbit->transform()->SetRotation(engine::Quaternion::Euler(15, 0, 0));
    auto* move = orbit->gameObject()->AddComponent<CameraMove>();
    move->target = car;
    move->distance = 8;
    move->minDistance = 4;
    move->maxDistance = 14;
    move->yOffset = 1;
    move->canDrag = true;
    engine::Camera* high = MakeCamera(scene, "Camera-5-Trailer", nullptr, start + Vector3(0, 12, -9));
    Chase(high, car, 9, 12);
    for (engine::Camera* c : {far, bonnet, orbit, high}) c->SetEnabled(false);

    GameObject* root = scene.CreateGameObject("FreeRideCameras");
    auto* manager = root->AddComponent<CameraManager>();
    manager->camerasName = {"Camera-1-Chase", "Camera-2-Far", "Camera-3-Bonnet", "Camera-4-Orbit",
                            "Camera-5-Trailer"};
    root->AddComponent<DragCamera>()->cm = move;
    TrailerVolume(scene, map);
    return manager;
}

}  // namespace world
