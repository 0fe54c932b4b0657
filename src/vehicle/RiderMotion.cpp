/*
 * Each frame the bike's speed, steering and lean are turned into target weights for the rider's
 * clip layers and a sample time for the lean layer. Start fills in references that were left
 * empty, and Update does nothing until the animator has a layer for each RiderLayer value.
 * Celebrating overrides both tucking and looking back.
 */
#include "vehicle/RiderMotion.h"

#include <algorithm>
#include <cmath>

#include "vehicle/IKRacer.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/RiderModel.h"
#include "vehicle/VehicleHooks.h"

ENGINE_REGISTER_COMPONENT(RiderMotion)

void RiderMotion::Reflect(engine::Reflector& r) {
    engine::Field(r, "animator", animator);
    engine::Field(r, "bike", bike);
    engine::Field(r, "lookTarget", lookTarget);
    engine::Field(r, "ik", ik);
    engine::Field(r, "tuckSpeedShare", tuckSpeedShare);
    engine::Field(r, "crouch", crouch);
    engine::Field(r, "fadeRate", fadeRate);
    engine::Field(r, "lookingBack", lookingBack);
    engine::Field(r, "celebrating", celebrating);
    engine::Field(r, "lookAheadZ", lookAheadZ);
    engine::Field(r, "lookBehindZ", lookBehindZ);
}

void RiderMotion::Start() {
    if (!animator) animator = GetComponent<engine::Animator>();
    if (!bike) bike = transform()->root()->gameObject()->GetComponent<Motorbike_Controller>();
    if (!ik) ik = GetComponent<IKRacer>();
}

// Update calls this every frame, so repeats must do no harm: once the targets are empty, a second
// release leaves the held grips alone. The right grip alone decides for both hands.
void RiderMotion::ReleaseGrips(bool release) {
    IKRacer* racer = ik.get();
    if (!racer) return;
    if (release && racer->rightHandTarget) {
        heldRightGrip_ = racer->rightHandTarget;
        heldLeftGrip_ = racer->leftHandTarget;
        racer->rightHandTarget = nullptr;
        racer->leftHandTarget = nullptr;
    } else if (!release && heldRightGrip_) {
        racer->rightHandTarget = heldRightGrip_;
        racer->leftHandTarget = heldLeftGrip_;
        heldRightGrip_ = nullptr;
        heldLeftGrip_ = nullptr;
    }
}

// With maxLean 40, a lean of -20 gives 1 + 0.5 = 1.5 s; leans past 40 either way are clamped to 0
// s or 2 s. A zero maxLean or a NaN lean gives the upright pose.
float RiderMotion::LeanClipTime(float lean, float maxLean) {
    if (maxLean <= 0 || !std::isfinite(lean)) return 1;
    return 1 - std::clamp(lean / maxLean, -1.0f, 1.0f);
}

void RiderMotion::Update() {
    engine::Animator* a = animator.get();
    const Motorbike_Controller* b = bike.get();
    if (!a || a->layers.size() <= static_cast<size_t>(RiderLayer::Celebrate)) return;
    // Asked only until the flag is set; nothing here clears it again.
    if (!celebrating)
        if (const auto* finished = transform()->root()->gameObject()->GetComponent<FinishedRacer>())
            celebrating = finished->HasFinishedRace();

    float speedShare = b && b->topSpeed > 0 ? b->currentSpeed / b->topSpeed : 0;
    bool straight = b && std::fabs(b->steerInput) < 0.25f && std::fabs(b->lean) < 12;
    bool tuck =
        !celebrating && !lookingBack && b && b->motorInput > 0.5f && straight && speedShare > tuckSpeedShare;
    auto layer = [](RiderLayer l) { return static_cast<int>(l); };
    // Without a tuck the weight falls back to crouch, not to zero, unless the rider is
    // celebrating.
    a->FadeLayer(layer(RiderLayer::Tuck), tuck ? 1.0f : celebrating ? 0.0f : crouch, fadeRate);
    a->FadeLayer(layer(RiderLayer::LookBack), lookingBack && !celebrating ? 1.0f : 0.0f, fadeRate * 1.5f);
    a->FadeLayer(layer(RiderLayer::Celebrate), celebrating ? 1.0f : 0.0f, fadeRate);
    ReleaseGrips(celebrating);
    auto& lean = a->layers[static_cast<size_t>(layer(RiderLayer::Lean))];
    lean.speed = 0;
    lean.time = b ? LeanClipTime(b->lean, b->maxLeanAngle) : 1;
    // Weight and target are set together, so this layer jumps to its value instead of fading.
    lean.targetWeight = lean.weight = celebrating ? 0.3f : 1.0f;

    // Looking back turns the look target round behind the bike; the head follows it there.
    if (engine::GameObject* look = lookTarget.get()) {
        engine::Transform* t = look->transform();
        engine::Vector3 p = t->localPosition();
        float z = lookingBack && !celebrating ? lookBehindZ : lookAheadZ;
        // At 40 m/s the default 14 m from ahead to behind takes 0.35 s.
        t->SetLocalPosition({p.x, p.y, engine::Mathf::MoveTowards(p.z, z, 40 * engine::Time::deltaTime())});
    }
}
