// A trailer of the car-physics package. It stands parked (held still, as on its prop stand) until
// a vehicle couples it with the message "AttachTrailer" (the argument: the vehicle's
// carphysics::VehicleControl*); from then on a ball joint holds its attach point on the vehicle's
// tow ball and it rolls behind on its own wheels. The attach point records the coupling in the
// preference store ("hedefs" = 1, saved at once) for whatever waits for a delivery to begin.
#pragma once

#include "platform/carphysics/HitchJoint.h"
#include "platform/carphysics/VehicleControl.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"

class TrailerAttachPoint : public engine::Component {
    ENGINE_COMPONENT(TrailerAttachPoint)
  public:
    static constexpr const char* kCoupledKey = "hedefs";
    // Stores "hedefs" = 1 and writes the store.
    void Coupled();
};

class Trailer : public engine::Component {
    ENGINE_COMPONENT(Trailer)
  public:
    static constexpr const char* kAttachMessage = "AttachTrailer";

    engine::Ref<TrailerAttachPoint> attachPoint;      // a child at the coupling; found at start if empty
    engine::Ref<engine::Rigidbody> rigid;             // this object's body, taken at start
    engine::Ref<carphysics::VehicleControl> towedBy;  // the vehicle pulling it, empty while parked
    bool holdWhileParked = true;                      // parked, the body is held still
    carphysics::HitchJoint joint;

    // Couples to `vehicle`: false when already coupled, or when a body or the attach point is missing.
    bool Attach(carphysics::VehicleControl& vehicle);
    void Detach();
    bool coupled() const { return towedBy.get() != nullptr; }

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void FixedUpdate() override;
    bool OnMessage(const std::string& message, const std::any& argument) override;
};
