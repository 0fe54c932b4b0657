/*
 * LateUpdate reads each wheel collider's pose, converts it to the root's frame through
 * AxleInBikeFrame and writes the result as local positions and a local rotation; a part whose
 * reference is empty is skipped without holding up the others.
 */
#include "vehicle/BikeRig.h"

ENGINE_REGISTER_COMPONENT(BikeRig)

using engine::Quaternion;
using engine::Vector3;

void BikeRig::Reflect(engine::Reflector& r) {
    engine::Field(r, "frontCollider", frontCollider);
    engine::Field(r, "rearCollider", rearCollider);
    engine::Field(r, "frontWheel", frontWheel);
    engine::Field(r, "rearWheel", rearWheel);
    engine::Field(r, "forkLowers", forkLowers);
    engine::Field(r, "swingarm", swingarm);
}

Vector3 BikeRig::AxleInBikeFrame(const engine::WheelCollider& wc, const engine::Transform& root) {
    Vector3 p;
    // GetWorldPose fills in a rotation too, but only the position is used.
    Quaternion q;
    wc.GetWorldPose(p, q);
    return root.InverseTransformPoint(p);
}

void BikeRig::LateUpdate() {
    engine::Transform* root = transform()->root();
    if (const engine::WheelCollider* wc = frontCollider.get()) {
        Vector3 axle = AxleInBikeFrame(*wc, *root);
        if (engine::Transform* w = frontWheel.get()) w->SetLocalPosition(axle);
        if (engine::Transform* f = forkLowers.get()) {
            Vector3 at = f->localPosition();
            f->SetLocalPosition({at.x, axle.y, at.z});
        }
    }
    if (const engine::WheelCollider* wc = rearCollider.get()) {
        Vector3 axle = AxleInBikeFrame(*wc, *root);
        if (engine::Transform* w = rearWheel.get()) w->SetLocalPosition(axle);
        if (engine::Transform* arm = swingarm.get()) {
            Vector3 toAxle = axle - arm->localPosition();
            // An axle within 0.001 units of the pivot gives no direction to point along, so the
            // arm keeps the rotation it had.
            if (toAxle.sqrMagnitude() > 1e-6f)
                arm->SetLocalRotation(Quaternion::FromToRotation(Vector3::back(), toAxle.normalized()));
        }
    }
}
