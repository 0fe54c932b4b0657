/*
 * Decides each frame whether a vehicle or its trailer is parked in the bay, and ends the level
 * through the ParkingManager once it has stayed long enough. Update takes the pose test from
 * Inside, adds the speed limit and keeps the running time in heldFor. Without a vehicle the bay
 * can never count as filled, even when a subject is set, because the speed is read from the
 * vehicle.
 */
#include "levels/ParkingSpot.h"

#include <cmath>

#include "platform/leveltemplate/ParkingManager.h"
#include "platform/render/Material.h"

ENGINE_REGISTER_COMPONENT(ParkingSpot)

void ParkingSpot::Reflect(engine::Reflector& r) {
    using engine::Field;
    Field(r, "width", width);
    Field(r, "length", length);
    Field(r, "carWidth", carWidth);
    Field(r, "carLength", carLength);
    Field(r, "maxAngle", maxAngle);
    Field(r, "maxSpeed", maxSpeed);
    Field(r, "holdTime", holdTime);
    Field(r, "vehicle", vehicle);
    Field(r, "subject", subject);
    Field(r, "fill", fill);
}

// A vehicle set beforehand is kept; the tag search is only the fallback.
void ParkingSpot::Start() {
    if (!vehicle)
        if (engine::GameObject* p = engine::FindWithTag("Player"))
            vehicle = p->GetComponent<VehicleController2017>();
}

bool ParkingSpot::Inside(const engine::Transform& car) const {
    const engine::Transform* bay = transform();
    const engine::Vector3 local = bay->InverseTransformPoint(car.position());
    engine::Vector3 fwd = bay->InverseTransformDirection(car.forward());
    fwd.y = 0;
    // A body pointing straight up or down has no heading on the bay's plane, and normalizing so
    // short a vector would be meaningless.
    if (fwd.sqrMagnitude() < 1e-6f) return false;
    fwd = fwd.normalized();
    // Along the bay or the other way round: backing in counts.
    const float angle = std::acos(std::fmin(1.0f, std::fabs(fwd.z))) * engine::Mathf::Rad2Deg;
    if (angle > maxAngle) return false;
    // The footprint's half extents across and along the bay, turned by that angle.
    const float a = angle * engine::Mathf::Deg2Rad;
    // With the default sizes, a straight car has half width 0.9 and may sit 0.8 m off the middle.
    // At 12 degrees halfX is 0.5 * (1.8 * 0.978 + 4.2 * 0.208), about 1.32, which leaves only 0.38
    // m.
    const float halfX = 0.5f * (carWidth * std::cos(a) + carLength * std::sin(a));
    const float halfZ = 0.5f * (carLength * std::cos(a) + carWidth * std::sin(a));
    return std::fabs(local.x) + halfX <= 0.5f * width && std::fabs(local.z) + halfZ <= 0.5f * length;
}

void ParkingSpot::Update() {
    VehicleController2017* car = vehicle.get();
    ParkingManager* manager = ParkingManager::instance.get();
    const bool wasInPlace = inPlace;
    const engine::Transform* what = subject ? subject.get() : car ? car->transform() : nullptr;
    inPlace = car && what && Inside(*what) && std::fabs(car->speed) <= maxSpeed;
    // Leaving the pose or moving too fast for a single frame drops the time to zero, so the hold
    // must be unbroken.
    heldFor = inPlace ? heldFor + engine::Time::deltaTime() : 0.0f;
    // The colour is set only on a change, so the fill keeps its original look until the first time
    // the bay is filled.
    if (inPlace != wasInPlace)
        if (engine::MeshRenderer* r = fill.get())
            if (auto m = r->material())
                m->SetColor(inPlace ? engine::Color(0.2f, 0.85f, 0.3f, 0.9f) : engine::Color(1, 1, 1, 0.35f));
    if (inPlace && heldFor >= holdTime && manager && manager->running()) manager->finishx();
}
