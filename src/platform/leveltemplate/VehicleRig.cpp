/*
 * Assembles a drivable vehicle from code: body and hull first, then the controller, then one wheel
 * object per mount, whose collider is handed to the controller. The body sits on the root because
 * the controller looks for it on its own object when it starts.
 */
#include "platform/leveltemplate/VehicleRig.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace leveltemplate {

VehicleController2017* BuildVehicleRig(engine::Scene& scene, engine::GameObject& root) {
    root.AddComponent<engine::Rigidbody>()->SetMass(1150);
    engine::GameObject* hull = scene.CreateGameObject("Collider", root.transform());
    hull->transform()->SetLocalPosition({0, 0.8f, 0});
    hull->AddComponent<engine::BoxCollider>()->size = {1.75f, 0.7f, 4.1f};
    auto* car = root.AddComponent<VehicleController2017>();
    for (size_t i = 0; i < kWheelMounts.size(); ++i) {
        engine::GameObject* w = scene.CreateGameObject("Wheel" + std::to_string(i), root.transform());
        w->transform()->SetLocalPosition(kWheelMounts[i]);
        auto* wc = w->AddComponent<engine::WheelCollider>();
        wc->radius = kWheelRadius;
        wc->suspensionDistance = 0.22f;
        wc->mass = 25;
        wc->suspensionSpring = engine::JointSpring{35000, 3800, 0.5f};
        // Grippy tyres: a level car turns in tight spaces and stops where it is asked to.
        wc->forwardFriction = engine::WheelFrictionCurve{0.4f, 1.8f, 0.8f, 1.4f, 1.0f};
        wc->sidewaysFriction = engine::WheelFrictionCurve{0.2f, 1.8f, 0.5f, 1.4f, 1.0f};
        // The list order is the mount order, front left, front right, rear left, rear right, which
        // the controller relies on to tell the wheels apart.
        car->wheelColliders.emplace_back(wc);
    }
    // Well below the hull's middle at 0.8, which makes the car harder to tip. The controller
    // passes it to the body in its Start.
    car->centerOfMass = {0, 0.38f, 0.05f};
    return car;
}

}  // namespace leveltemplate
