/*
 * Poses the rider in stages that build on the references Awake looks up. Update puts the rider on
 * the seat, copies the bike's steering and moves the look target; OnAnimatorIK passes the targets'
 * world poses to the animator; LateUpdate writes the finger bones last, so that the animator's own
 * pose does not replace them. Each stage checks its references, and one that is empty drops only
 * the part that depends on it.
 */
#include "vehicle/IKRacer.h"

#include <vector>

#include "vehicle/Motorbike_Controller.h"

ENGINE_REGISTER_COMPONENT(IKRacer)

using engine::AvatarIKGoal;
using engine::HumanBodyBones;
using engine::Transform;
using engine::Vector3;

namespace {

// A bone and all below it, in hierarchy order, the bone itself first.
void Flatten(Transform* t, std::vector<Transform*>& out) {
    // Parent before children gives each bone a fixed index, which LateUpdate uses to pair a
    // rider's finger with the reference's; the pairing holds only if both hands list their
    // children in the same order.
    out.push_back(t);
    for (Transform* c : t->children()) Flatten(c, out);
}

void PinGoal(engine::Animator& a, AvatarIKGoal goal, const engine::GameObject& target) {
    a.SetIKPositionWeight(goal, 1);
    a.SetIKRotationWeight(goal, 1);
    a.SetIKPosition(goal, target.transform()->position());
    a.SetIKRotation(goal, target.transform()->rotation());
}

}  // namespace

void IKRacer::Reflect(engine::Reflector& r) {
    engine::Field(r, "animator", animator);
    engine::Field(r, "enableIK", enableIK);
    engine::Field(r, "bike_controller", bike_controller);
    engine::Field(r, "rightHandTarget", rightHandTarget);
    engine::Field(r, "leftHandTarget", leftHandTarget);
    engine::Field(r, "leftFootTarget", leftFootTarget);
    engine::Field(r, "rightFootTarget", rightFootTarget);
    engine::Field(r, "driverLookTarget", driverLookTarget);
    engine::Field(r, "seatPosition", seatPosition);
    engine::Field(r, "leftHandRef", leftHandRef);
    engine::Field(r, "rightHandRef", rightHandRef);
    engine::Field(r, "initialDriverLookX", initialDriverLookX);
    engine::Field(r, "steer", steer);
}

void IKRacer::Awake() {
    animator = GetComponent<engine::Animator>();
    bike_controller = transform()->root()->gameObject()->GetComponent<Motorbike_Controller>();
    // The rest position is taken once, before Update starts moving the target; reading it later
    // would add the steering offset to itself.
    if (const engine::GameObject* look = driverLookTarget.get())
        initialDriverLookX = look->transform()->localPosition().x;
}

void IKRacer::Update() {
    transform()->SetLocalPosition(seatPosition);
    // Without a bike controller the last steering value stays in force.
    if (const Motorbike_Controller* bike = bike_controller.get()) steer = bike->steerInput;
    if (engine::GameObject* look = driverLookTarget.get()) {
        Transform* t = look->transform();
        Vector3 p = t->localPosition();
        // Full steering swings the look target one unit sideways, with a third of a second's lag.
        t->SetLocalPosition(
            Vector3::Lerp(p, Vector3(initialDriverLookX + steer, p.y, p.z), engine::Time::deltaTime() * 3));
    }
}

void IKRacer::OnAnimatorIK(int) {
    engine::Animator* a = animator.get();
    if (!a) return;
    if (!enableIK) {
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
        a->SetIKRotationWeight(AvatarIKGoal::RightHand, 0);
        a->SetLookAtWeight(0);
        return;
    }
    if (const engine::GameObject* look = driverLookTarget.get()) {
        a->SetLookAtWeight(1);
        a->SetLookAtPosition(look->transform()->position());
    }
    // Hands are pinned as a pair, so one missing grip leaves both goals untouched; the feet follow
    // the same rule.
    if (rightHandTarget && leftHandTarget) {
        PinGoal(*a, AvatarIKGoal::RightHand, *rightHandTarget);
        PinGoal(*a, AvatarIKGoal::LeftHand, *leftHandTarget);
    }
    if (leftFootTarget && rightFootTarget) {
        PinGoal(*a, AvatarIKGoal::LeftFoot, *leftFootTarget);
        PinGoal(*a, AvatarIKGoal::RightFoot, *rightFootTarget);
    }
}

void IKRacer::LateUpdate() {
    const engine::Animator* a = animator.get();
    if (!a || !leftHandRef || !rightHandRef) return;
    Transform* leftHand = a->GetBoneTransform(HumanBodyBones::LeftHand);
    Transform* rightHand = a->GetBoneTransform(HumanBodyBones::RightHand);
    if (!leftHand || !rightHand) return;
    std::vector<Transform*> left, right, leftRef, rightRef;
    Flatten(leftHand, left);
    Flatten(rightHand, right);
    Flatten(leftHandRef->transform(), leftRef);
    Flatten(rightHandRef->transform(), rightRef);
    // The hands themselves (index 0) keep their pose; the fingers take the references'. Lists of
    // different lengths copy only as far as all of them reach.
    for (size_t i = 1; i < left.size(); ++i) {
        // Local rotations carry over the curl of the fingers whatever way the reference hand faces
        // in the world.
        if (i < leftRef.size()) left[i]->SetLocalRotation(leftRef[i]->localRotation());
        if (i < right.size() && i < rightRef.size()) right[i]->SetLocalRotation(rightRef[i]->localRotation());
    }
}
