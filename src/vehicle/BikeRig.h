// Keeps the moving parts of a bike's look on its suspension, after the physics and the controller
// have had their say each frame: the wheels sit where their colliders put them (at the end of the
// suspension, so they touch the road), the fork's lower legs ride on the front axle and the
// swingarm turns about its pivot to reach the rear one. Positions are taken in the bike's own
// (not leaning) frame and applied in the leaning chassis, so everything leans about the line
// where the tyres touch the road.
#pragma once

#include "platform/core/Core.h"
#include "platform/physics/WheelCollider.h"

class BikeRig : public engine::Component {
    ENGINE_COMPONENT(BikeRig)
  public:
    // The drawn wheels, fork and swingarm are only ever seen.
    unsigned PresentationHooks() const override { return kLateUpdateHook; }
    engine::Ref<engine::WheelCollider> frontCollider;
    engine::Ref<engine::WheelCollider> rearCollider;
    engine::Ref<engine::Transform> frontWheel;  // visible wheels, children of the chassis
    engine::Ref<engine::Transform> rearWheel;
    engine::Ref<engine::Transform> forkLowers;  // under the steering, at the front axle
    engine::Ref<engine::Transform> swingarm;    // at its pivot on the chassis, pointing back

    void LateUpdate() override;
    void Reflect(engine::Reflector& r) override;

    // Where a collider draws its wheel, in the frame of the bike's root.
    static engine::Vector3 AxleInBikeFrame(const engine::WheelCollider& wc, const engine::Transform& root);
};
