/*
 * Fronts one body of the physics world for a game object. Setters of settings and velocities store
 * the value in a member and, while a body exists, forward it too; ApplySettingsToWorld replays the
 * stored values into a newly made body. Motion and pose are read live from the world while the
 * body is there, otherwise from the members or the transform. OnEnable registers with the scene's
 * PhysicsSystem, and OnDisable saves the motion before unregistering, so the velocities outlast
 * the body.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSystem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rigidbody)

Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      maxAngularVelocity_(o.maxAngularVelocity_),
      useGravity_(o.useGravity_),
      kinematic_(o.kinematic_),
      constraints_(o.constraints_),
      comExplicit_(o.comExplicit_),
      com_(o.com_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

// Unregisters here as well as in OnDisable, so the system is not left holding a pointer to a
// destroyed component.
Rigidbody::~Rigidbody() {
    if (link_.system) link_.system->Remove(this);
}

// Both parts are needed: a system may be linked while the body id is still 0, and the calls below
// need a real id.
bool Rigidbody::InWorld() const {
    return link_.system && link_.body != 0;
}

void Rigidbody::SetMass(float kg) {
    // Written as !(kg > 0) so that NaN is refused along with zero and negatives; infinity falls to
    // the second test. A refused mass leaves the old one in place.
    if (!(kg > 0) || !std::isfinite(kg)) return;
    mass_ = kg;
    if (InWorld()) link_.system->world().SetMass(link_.body, kg);
}
void Rigidbody::SetDrag(float d) {
    // Negative and non-finite drag both become 0: -2 gives 0, and so does NaN.
    drag_ = std::isfinite(d) ? std::max(0.0f, d) : 0.0f;
    if (InWorld()) link_.system->world().SetDrag(link_.body, drag_);
}
void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::isfinite(d) ? std::max(0.0f, d) : 0.0f;
    if (InWorld()) link_.system->world().SetAngularDrag(link_.body, angularDrag_);
}
void Rigidbody::SetMaxAngularVelocity(float w) {
    // Unlike the drags, a non-finite limit keeps the current one, since 0 would stop all spin.
    maxAngularVelocity_ = std::isfinite(w) ? std::max(0.0f, w) : maxAngularVelocity_;
    if (InWorld()) link_.system->world().SetMaxAngularVelocity(link_.body, maxAngularVelocity_);
}
void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    if (InWorld()) link_.system->world().SetUseGravity(link_.body, on);
}
void Rigidbody::SetKinematic(bool on) {
    kinematic_ = on;
    if (InWorld()) link_.system->world().SetKinematic(link_.body, on);
}
void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    // Bits outside FreezeAll are dropped, so the stored mask and the one sent to the world agree.
    constraints_ = c & RigidbodyConstraints::FreezeAll;
    if (InWorld()) link_.system->world().SetConstraints(link_.body, static_cast<uint32_t>(constraints_));
}
bool Rigidbody::freezeRotation() const {
    // Compares with the whole mask, so a body with just one or two rotation axes frozen gives
    // false.
    return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
}
void Rigidbody::SetFreezeRotation(bool on) {
    // Position freezes survive either way. Turning rotation freezing off also clears rotation axes
    // that were frozen singly through SetConstraints.
    RigidbodyConstraints rest = constraints_ & RigidbodyConstraints::FreezePosition;
    SetConstraints(on ? rest | RigidbodyConstraints::FreezeRotation : rest);
}

// The member goes stale as soon as a step changes the motion, so the world is asked first. The
// copy constructor reads through here too and thus takes the current velocity of a live body.
Vector3 Rigidbody::velocity() const {
    return InWorld() ? link_.system->world().Velocity(link_.body) : velocity_;
}
void Rigidbody::SetVelocity(Vector3 v) {
    if (!v.IsFinite()) return;
    velocity_ = v;
    if (InWorld()) link_.system->world().SetVelocity(link_.body, v);
}
Vector3 Rigidbody::angularVelocity() const {
    return InWorld() ? link_.system->world().AngularVelocity(link_.body) : angularVelocity_;
}
void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!w.IsFinite()) return;
    angularVelocity_ = w;
    if (InWorld()) link_.system->world().SetAngularVelocity(link_.body, w);
}

Vector3 Rigidbody::centerOfMass() const {
    return InWorld() ? link_.system->world().CenterOfMass(link_.body) : com_;
}
void Rigidbody::SetCenterOfMass(Vector3 local) {
    if (!local.IsFinite()) return;
    com_ = local;
    // The flag, not the value, tells a chosen centre from an unset one, so an explicit (0, 0, 0)
    // is still pushed by ApplySettingsToWorld.
    comExplicit_ = true;
    if (InWorld()) link_.system->world().SetCenterOfMass(link_.body, local);
}
void Rigidbody::ResetCenterOfMass() {
    comExplicit_ = false;
    com_ = {};
    if (InWorld()) link_.system->world().ResetCenterOfMass(link_.body);
}
Vector3 Rigidbody::worldCenterOfMass() const {
    if (InWorld()) return link_.system->world().WorldCenterOfMass(link_.body);
    // Without a body an unset centre is com_ = 0, which gives the object's origin rather than the
    // centre of its colliders.
    return transform()->TransformPoint(com_);
}
Vector3 Rigidbody::inertiaTensor() const {
    // Inertia has no stored counterpart, so it reads as zero while there is no body.
    return InWorld() ? link_.system->world().InertiaTensor(link_.body) : Vector3{};
}

Vector3 Rigidbody::position() const {
    return InWorld() ? link_.system->world().BodyPosition(link_.body) : transform()->position();
}
Quaternion Rigidbody::rotation() const {
    return InWorld() ? link_.system->world().BodyRotation(link_.body) : transform()->rotation();
}
void Rigidbody::SetPosition(Vector3 p) {
    if (p.IsFinite()) transform()->SetPosition(p);
}
void Rigidbody::SetRotation(Quaternion q) {
    transform()->SetRotation(q);
}
void Rigidbody::MovePosition(Vector3 p) {
    if (!p.IsFinite()) return;
    // nullopt marks the half of the pose that is not being requested. Without a body no step would
    // carry out the move, so the transform is written at once.
    if (InWorld())
        link_.system->world().MoveBody(link_.body, p, std::nullopt);
    else
        transform()->SetPosition(p);
}
void Rigidbody::MoveRotation(Quaternion q) {
    if (InWorld())
        link_.system->world().MoveBody(link_.body, std::nullopt, q);
    else
        transform()->SetRotation(q);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // Forces are not stored: one added while the body is out of the world is lost, as are torques
    // and impulses.
    if (InWorld()) link_.system->world().AddForce(link_.body, force, mode);
}
void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
    // Turns the force from the body's axes to the world's: for a body turned 180 degrees about y,
    // local (0, 0, 10) becomes world (0, 0, -10).
    AddForce(rotation() * localForce, mode);
}
void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (InWorld()) link_.system->world().AddTorque(link_.body, torque, mode);
}
void Rigidbody::AddRelativeTorque(Vector3 localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}
void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (InWorld()) link_.system->world().AddForceAtPosition(link_.body, force, worldPoint, mode);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    // Without a body the stored linear velocity is returned for every point, leaving out the spin.
    return InWorld() ? link_.system->world().PointVelocity(link_.body, worldPoint) : velocity_;
}
Vector3 Rigidbody::GetRelativePointVelocity(Vector3 localPoint) const {
    return GetPointVelocity(transform()->TransformPoint(localPoint));
}

void Rigidbody::WakeUp() {
    if (InWorld()) link_.system->world().WakeUp(link_.body);
}
void Rigidbody::Sleep() {
    if (InWorld()) link_.system->world().Sleep(link_.body);
}
bool Rigidbody::IsSleeping() const {
    return InWorld() && link_.system->world().IsSleeping(link_.body);
}

void Rigidbody::Reflect(Reflector& r) {
    Field(r, "mass", mass_);
    Field(r, "drag", drag_);
    Field(r, "angularDrag", angularDrag_);
    Field(r, "maxAngularVelocity", maxAngularVelocity_);
    Field(r, "useGravity", useGravity_);
    Field(r, "isKinematic", kinematic_);
    // The mask travels as a plain integer and is cut to the known bits on the way back, the same
    // rule as in SetConstraints.
    uint32_t c = static_cast<uint32_t>(constraints_);
    Field(r, "constraints", c);
    constraints_ = static_cast<RigidbodyConstraints>(c) & RigidbodyConstraints::FreezeAll;
    Field(r, "centerOfMassSet", comExplicit_);
    Field(r, "centerOfMass", com_);
    // Fields are filled in directly, past SetMass, so its rule is enforced again here; a bad mass
    // becomes 1 because there is no earlier good value to keep.
    if (!(mass_ > 0) || !std::isfinite(mass_)) mass_ = 1.0f;
}

void Rigidbody::ApplySettingsToWorld() {
    if (!InWorld()) return;
    PhysicsWorld& w = link_.system->world();
    BodyId id = link_.body;
    w.SetMass(id, mass_);
    w.SetDrag(id, drag_);
    w.SetAngularDrag(id, angularDrag_);
    w.SetMaxAngularVelocity(id, maxAngularVelocity_);
    w.SetUseGravity(id, useGravity_);
    w.SetKinematic(id, kinematic_);
    w.SetConstraints(id, static_cast<uint32_t>(constraints_));
    // Pushed only when explicit; otherwise the zero in com_ would replace the centre the world
    // derives from the colliders.
    if (comExplicit_) w.SetCenterOfMass(id, com_);
    w.SetVelocity(id, velocity_);
    w.SetAngularVelocity(id, angularVelocity_);
}

void Rigidbody::OnEnable() {
    if (Scene* s = scene())
        if (PhysicsSystem* p = PhysicsSystem::Of(*s)) p->Add(this);
}

void Rigidbody::OnDisable() {
    if (link_.system) {
        // Keep the motion, so that re-enabling (or a copy) carries on.
        velocity_ = velocity();
        angularVelocity_ = angularVelocity();
        // Must come after both reads: once the link is gone, velocity() and angularVelocity()
        // would just return the old members.
        link_.system->Remove(this);
    }
}

}  // namespace engine
