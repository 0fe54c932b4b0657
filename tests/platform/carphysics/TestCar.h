// A free-ride car for the tests of the car package: a 1250 kg body on four wheel colliders, rear
// wheel drive, its tyres' grip scaled by `grip`.
#pragma once

#include "platform/carphysics/FreeRideCarController.h"
#include "platform/physics/BoxCollider.h"
#include "support/HeadlessWorld.h"

namespace carphysics_test {

inline FreeRideCarController* BuildTestCar(testing_support::HeadlessWorld& world, const std::string& name,
                                           engine::Vector3 at, float heading = 0, float grip = 1) {
    using engine::Vector3;
    engine::GameObject* root = world.Create(name);
    root->transform()->SetPositionAndRotation(at, engine::Quaternion::Euler(0, heading, 0));
    root->AddComponent<engine::Rigidbody>()->SetMass(1250);
    // The hull sits on a child object so that it can be raised above the wheels while the root
    // stays the car's reference point. Its underside is 0.8 - 0.35 = 0.45 m above the root.
    engine::GameObject* hull = world.Create("Collider", root->transform());
    hull->transform()->SetLocalPosition({0, 0.8f, 0});
    hull->AddComponent<engine::BoxCollider>()->size = {1.75f, 0.7f, 4.1f};
    auto* car = root->AddComponent<FreeRideCarController>();
    // Front left, front right, rear left, rear right. The order must agree with the wheel index
    // constants, because the tests look wheels up in wheelColliders by them.
    const Vector3 mounts[4] = {
        {-0.8f, 0.55f, 1.3f}, {0.8f, 0.55f, 1.3f}, {-0.8f, 0.55f, -1.3f}, {0.8f, 0.55f, -1.3f}};
    for (const Vector3& mount : mounts) {
        engine::GameObject* w = world.Create("Wheel", root->transform());
        w->transform()->SetLocalPosition(mount);
        auto* wc = w->AddComponent<engine::WheelCollider>();
        wc->radius = 0.34f;
        wc->suspensionDistance = 0.22f;
        wc->mass = 25;
        wc->suspensionSpring = engine::JointSpring{35000, 3800, 0.5f};
        // Only the two force values of each curve are scaled; the slips at which they occur stay
        // put. A grip of 0.3 turns 1.6 into 0.48 and 1.2 into 0.36.
        wc->forwardFriction = engine::WheelFrictionCurve{0.4f, 1.6f * grip, 0.8f, 1.2f * grip, 1.0f};
        wc->sidewaysFriction = engine::WheelFrictionCurve{0.2f, 1.5f * grip, 0.5f, 1.2f * grip, 1.0f};
        car->wheelColliders.emplace_back(wc);
    }
    car->centerOfMass = {0, 0.38f, 0.05f};
    return car;
}

}  // namespace carphysics_test
