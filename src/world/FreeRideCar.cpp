/*
 * Assembles a car under one root object that holds the rigidbody and the controller, and returns
 * the controller for the caller to drive. Physics and looks are kept apart: one box and four wheel
 * colliders hang from the root, while the painted blocks under "chassis" have no colliders.
 */
#include "world/FreeRideCar.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "world/WorldBlocks.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace world {

FreeRideCarController* BuildFreeRideCar(engine::Scene& scene, const std::string& name, const MapPose& pose,
                                        Color bodyPaint) {
    GameObject* root = scene.CreateGameObject(name);
    root->transform()->SetPositionAndRotation(pose.position, engine::Quaternion::Euler(0, pose.heading, 0));
    root->AddComponent<engine::Rigidbody>()->SetMass(1250);
    GameObject* hull = scene.CreateGameObject("Collider", root->transform());
    // The box spans 0.45 to 1.15 m above the root, which leaves room beneath it for the wheels.
    hull->transform()->SetLocalPosition({0, 0.8f, 0});
    hull->AddComponent<engine::BoxCollider>()->size = {1.75f, 0.7f, 4.1f};
    GameObject* chassis = scene.CreateGameObject("chassis", root->transform());
    auto paint = Lit(bodyPaint);
    Block(scene, "Body", chassis->transform(), {0, 0.7f, 0}, {1.8f, 0.5f, 4.2f}, paint, false);
    Block(scene, "Cabin", chassis->transform(), {0, 1.17f, -0.25f}, {1.5f, 0.45f, 2.0f},
          Lit(Color{0.12f, 0.16f, 0.2f, 1}), false);
    Block(scene, "Roof", chassis->transform(), {0, 1.42f, -0.3f}, {1.45f, 0.06f, 1.7f}, paint, false);
    auto* car = root->AddComponent<FreeRideCarController>();
    // Front left, front right, rear left, rear right; the controller's wheel list is filled in
    // this order.
    const Vector3 mounts[4] = {
        {-0.8f, 0.55f, 1.3f}, {0.8f, 0.55f, 1.3f}, {-0.8f, 0.55f, -1.3f}, {0.8f, 0.55f, -1.3f}};
    auto tyre = Lit(Color{0.06f, 0.06f, 0.07f, 1});
    for (int i = 0; i < 4; ++i) {
        GameObject* w = scene.CreateGameObject("Wheel" + std::to_string(i), root->transform());
        w->transform()->SetLocalPosition(mounts[i]);
        auto* wc = w->AddComponent<engine::WheelCollider>();
        wc->radius = 0.34f;
        wc->suspensionDistance = 0.22f;
        wc->mass = 25;
        wc->suspensionSpring = engine::JointSpring{35000, 3800, 0.5f};
        wc->forwardFriction = engine::WheelFrictionCurve{0.4f, 1.6f, 0.8f, 1.2f, 1.0f};
        wc->sidewaysFriction = engine::WheelFrictionCurve{0.2f, 1.5f, 0.5f, 1.2f, 1.0f};
        car->wheelColliders.emplace_back(wc);
        // Lowering the tyre 0.21 m from its mount at 0.55 puts its centre at 0.34, the wheel
        // radius, so the drawn tyre just touches the root's ground level. A new radius needs this
        // offset and the 0.68 size changed too.
        Block(scene, "Tyre" + std::to_string(i), chassis->transform(), mounts[i] - Vector3(0, 0.21f, 0),
              {0.26f, 0.68f, 0.68f}, tyre, false);
    }
    // Lower than the underside of the collision box, which makes the car harder to roll over.
    car->centerOfMass = {0, 0.38f, 0.05f};
    return car;
}

}  // namespace world
