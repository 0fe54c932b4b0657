/*
 * Couples a trailer to a vehicle and keeps the two together. A message or a direct call leads to
 * Attach, which places the joint's anchors, frees the body and records the coupling; each physics
 * step then runs the joint until the vehicle or a body is gone.
 */
#include "platform/carphysics/Trailer.h"

#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(TrailerAttachPoint)
ENGINE_REGISTER_COMPONENT(Trailer)

using carphysics::VehicleControl;

void TrailerAttachPoint::Coupled() {
    engine::Preferences::SetInt(kCoupledKey, 1);
    engine::Preferences::Save();
}

void Trailer::Reflect(engine::Reflector& r) {
    using engine::Field;
    Field(r, "attachPoint", attachPoint);
    Field(r, "rigid", rigid);
    Field(r, "towedBy", towedBy);
    Field(r, "holdWhileParked", holdWhileParked);
    Field(r, "stiffness", joint.stiffness);
    Field(r, "maxCloseSpeed", joint.maxCloseSpeed);
}

void Trailer::Start() {
    if (!rigid) rigid = GetComponent<engine::Rigidbody>();
    if (!attachPoint) attachPoint = GetComponentInChildren<TrailerAttachPoint>(true);
    // Attach may already have run, and a coupled trailer must stay free to move.
    if (engine::Rigidbody* body = rigid.get(); body && !coupled() && holdWhileParked)
        body->SetKinematic(true);
}

bool Trailer::Attach(VehicleControl& vehicle) {
    if (coupled()) return false;
    if (!rigid) rigid = GetComponent<engine::Rigidbody>();
    if (!attachPoint) attachPoint = GetComponentInChildren<TrailerAttachPoint>(true);
    engine::Rigidbody* own = rigid.get();
    engine::Rigidbody* tow = vehicle.VehicleBody();
    TrailerAttachPoint* point = attachPoint.get();
    if (!own || !tow || !point || tow == own) return false;
    // The attach point in the body's own axes, unscaled, as the joint expects.
    const engine::Vector3 ownAnchor =
        own->rotation().Inverse() * (point->transform()->position() - own->position());
    // The vehicle is side A and the trailer side B; FixedUpdate passes the bodies in the same
    // order.
    joint.Connect(vehicle.towHitch, ownAnchor);
    // A kinematic body would not answer the joint's impulses.
    own->SetKinematic(false);
    own->WakeUp();
    towedBy = &vehicle;
    point->Coupled();
    return true;
}

void Trailer::Detach() {
    joint.Disconnect();
    towedBy = nullptr;
}

void Trailer::FixedUpdate() {
    VehicleControl* vehicle = towedBy.get();
    engine::Rigidbody* own = rigid.get();
    engine::Rigidbody* tow = vehicle ? vehicle->VehicleBody() : nullptr;
    if (!vehicle || !own || !tow) {
        if (joint.connected()) Detach();
        return;
    }
    joint.Step(*tow, *own, engine::Time::fixedDeltaTime());
}

bool Trailer::OnMessage(const std::string& message, const std::any& argument) {
    if (message != kAttachMessage) return false;
    // The cast matches only an exact VehicleControl*; a pointer to a derived type gives null and
    // nothing is coupled.
    if (const auto* vehicle = std::any_cast<VehicleControl*>(&argument); vehicle && *vehicle)
        Attach(**vehicle);
    return true;
}
