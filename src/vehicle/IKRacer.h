// IKRacer sits on the rider of a motorbike. It keeps the rider on the seat, pins the hands to the
// grips and the feet to the pegs with the animator's inverse kinematics, makes the head look at a
// point that swings sideways with the steering, and after all updates copies the finger pose of
// two reference hands onto the rider's hands.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Core.h"

class Motorbike_Controller;

class IKRacer : public engine::Component, public engine::AnimatorIKReceiver {
    ENGINE_COMPONENT(IKRacer)
  public:
    // The rider's seat, look and fingers are only ever seen.
    unsigned PresentationHooks() const override { return kUpdateHook | kLateUpdateHook; }
    engine::Ref<engine::Animator> animator;  // found at creation on the rider
    bool enableIK = true;
    engine::Ref<Motorbike_Controller> bike_controller;  // found at creation on the root
    engine::Ref<engine::GameObject> rightHandTarget;    // grips
    engine::Ref<engine::GameObject> leftHandTarget;
    engine::Ref<engine::GameObject> leftFootTarget;  // pegs
    engine::Ref<engine::GameObject> rightFootTarget;
    engine::Ref<engine::GameObject> driverLookTarget;  // may be absent
    engine::Vector3 seatPosition;                      // the rider's local position on the bike
    engine::Ref<engine::GameObject> leftHandRef;       // may be absent
    engine::Ref<engine::GameObject> rightHandRef;      // may be absent
    float initialDriverLookX = 0;                      // local x of the look target at rest
    float steer = 0;                                   // last steering input read, -1..1

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnAnimatorIK(int layerIndex) override;
    void Reflect(engine::Reflector& r) override;
};
