/*
 * Assembles a drivable car from a physics rig and a set of coloured boxes. The rig is built on the
 * root object and supplies the controller that is returned; the boxes hang under a separate
 * "chassis" child and are only its looks. Player and rival cars share all of this and differ in
 * the tag and two extra components.
 */
#include "levels/LevelVehicle.h"

#include <algorithm>

#include "levels/LevelVehicleBumps.h"
#include "levels/LevelYard.h"
#include "levels/UpgradeLoader.h"
#include "platform/leveltemplate/VehicleRig.h"

namespace levels {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

struct Look {
    const char* name;
    Color paint;
};
// The position in this array is the look number, so reordering the entries changes the paint that
// a stored choice gives.
const Look kLooks[kVehicleLooks] = {{"Blue", {0.1f, 0.42f, 0.85f, 1}},
                                    {"Red", {0.8f, 0.12f, 0.1f, 1}},
                                    {"Yellow", {0.95f, 0.75f, 0.1f, 1}},
                                    {"Green", {0.15f, 0.6f, 0.3f, 1}},
                                    {"White", {0.92f, 0.92f, 0.94f, 1}}};

}  // namespace

const char* VehicleLookName(int look) {
    // Out-of-range looks are clamped to the ends: -1 gives "Blue" and 9 gives "White".
    return kLooks[std::clamp(look, 0, kVehicleLooks - 1)].name;
}

VehicleController2017* BuildLevelVehicle(engine::Scene& scene, Vector3 at, int look, bool player) {
    LevelYard yard{scene};
    GameObject* root = scene.CreateGameObject("LevelVehicle");
    if (player) root->tag = "Player";
    root->transform()->SetPosition(at);
    VehicleController2017* car = leveltemplate::BuildVehicleRig(scene, *root);

    // One material serves both body and roof, so recolouring it changes both.
    auto paint = LevelYard::Paint(kLooks[std::clamp(look, 0, kVehicleLooks - 1)].paint);
    GameObject* chassis = scene.CreateGameObject("chassis", root->transform());
    // Passing false for `solid` keeps colliders off the drawn boxes. The heights overlap slightly
    // to leave no gap: the body reaches up to 0.995 and the cabin starts at 0.97.
    yard.Box("Body", chassis->transform(), {0, 0.72f, 0}, {1.8f, 0.55f, 4.2f}, paint, false);
    yard.Box("Cabin", chassis->transform(), {0, 1.22f, -0.3f}, {1.55f, 0.5f, 2.1f},
             LevelYard::Paint({0.12f, 0.16f, 0.2f, 1}), false);
    yard.Box("Roof", chassis->transform(), {0, 1.49f, -0.35f}, {1.5f, 0.06f, 1.8f}, paint, false);
    // Lights show which end is the front, which matters when backing into a bay.
    auto head = LevelYard::Paint({1, 0.96f, 0.8f, 1});
    auto tail = LevelYard::Paint({0.9f, 0.05f, 0.05f, 1});
    // The body is 4.2 long, so its front face lies at 2.1; centred there, a lamp 0.05 deep sticks
    // out by 0.025.
    yard.Box("HeadLeft", chassis->transform(), {-0.6f, 0.8f, 2.1f}, {0.4f, 0.15f, 0.05f}, head, false);
    yard.Box("HeadRight", chassis->transform(), {0.6f, 0.8f, 2.1f}, {0.4f, 0.15f, 0.05f}, head, false);
    yard.Box("TailLeft", chassis->transform(), {-0.65f, 0.85f, -2.1f}, {0.3f, 0.12f, 0.05f}, tail, false);
    yard.Box("TailRight", chassis->transform(), {0.65f, 0.85f, -2.1f}, {0.3f, 0.12f, 0.05f}, tail, false);
    auto tyre = LevelYard::Paint({0.06f, 0.06f, 0.07f, 1});
    // Placed from the rig's own wheel mounts, so the drawn tyres follow any change to them, each
    // centred 0.21 below its mount.
    for (size_t i = 0; i < leveltemplate::kWheelMounts.size(); ++i)
        yard.Box("Tyre" + std::to_string(i), chassis->transform(),
                 leveltemplate::kWheelMounts[i] - Vector3(0, 0.21f, 0), {0.26f, 0.68f, 0.68f}, tyre, false);
    // A rival gets neither component, so its own knocks are not counted and it does not load the
    // player's upgrades.
    if (player) {
        root->AddComponent<UpgradeLoader>();
        root->AddComponent<LevelVehicleBumps>();
    }
    return car;
}

}  // namespace levels
