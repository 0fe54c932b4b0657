/*
 * Drives a car from its input fields. Start prepares the body, wheels, aids and fuel; each physics
 * step then clamps the inputs, adapts them to the engine's state, runs the physics core, burns
 * fuel and judges whether the rear right tyre slides. Update turns the body's velocity into a
 * speed and passes it on with the latest slide result. An empty tank changes what the inputs do,
 * not whether the step runs.
 */
#include "platform/carphysics/FreeRideCarController.h"

#include <algorithm>
#include <cmath>

#include "platform/carphysics/DrivingBehaviour.h"

ENGINE_REGISTER_COMPONENT(FreeRideCarController)

using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;

void FreeRideCarController::Reflect(engine::Reflector& r) {
    using engine::Field;
    car.Reflect(r);
    Field(r, "wheelColliders", wheelColliders);
    Field(r, "rigid", rigid);
    Field(r, "centerOfMass", centerOfMass);
    Field(r, "behaviourIndex", behaviourIndex);
    Field(r, "canControl", canControl);
    Field(r, "throttleInput", throttleInput);
    Field(r, "brakeInput", brakeInput);
    Field(r, "steerInput", steerInput);
    Field(r, "handbrakeInput", handbrakeInput);
    Field(r, "towHitch", towHitch);
    Field(r, "brakeReverses", brakeReverses);
    Field(r, "fuelTankCapacity", fuelTankCapacity);
    Field(r, "fuelTank", fuelTank);
    Field(r, "fuelConsumptionRate", fuelConsumptionRate);
    Field(r, "engineRunning", engineRunning);
    Field(r, "speed", speed);
    Field(r, "driftSlip", driftSlip);
    Field(r, "reportsDrifts", reportsDrifts);
    Field(r, "sliding", sliding);
}

void FreeRideCarController::Start() {
    state_ = carphysics::CarState{};
    state_.engineRPM = car.idleRPM;
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) {
        rigid = body;
        body->SetCenterOfMass(centerOfMass);
        body->SetDrag(0.005f);
        body->SetAngularDrag(0.05f);
        body->SetMaxAngularVelocity(7);
    }
    carphysics::CarPhysics::Wheels wheels;
    if (carphysics::CarPhysics::CollectWheels(wheelColliders, wheels)) physics_.Attach(wheels);
    SetBehaviour(behaviourIndex);
    // The capacity is made non-negative first because it is the upper bound of the next clamp.
    fuelTankCapacity = std::max(0.0f, fuelTankCapacity);
    fuelTank = Clamp(fuelTank, 0.0f, fuelTankCapacity);
    engineRunning = fuelTank > 0;
    drift_ = nullptr;
    if (!reportsDrifts) return;
    // The first receiver found takes the reports; without one drift_ stays null and nothing is
    // reported.
    for (engine::Component* c : scene()->behaviours())
        if (auto* receiver = dynamic_cast<carphysics::CarDriftReceiver*>(c)) {
            drift_ = receiver;
            break;
        }
}

void FreeRideCarController::SetBehaviour(int index) {
    behaviourIndex = index;
    assists = carphysics::DrivingBehaviours::Assists(index);
}

float FreeRideCarController::AddFuel(float litres) {
    // Limited by the room left: with 50 of 62 litres in the tank, adding 20 takes 12.
    const float taken = Clamp(litres, 0.0f, std::max(0.0f, fuelTankCapacity - fuelTank));
    fuelTank += taken;
    if (fuelTank > 0) engineRunning = true;
    return taken;
}

void FreeRideCarController::BurnFuel(const carphysics::CarInputs& in, float dt) {
    if (!engineRunning) return;
    // Idling burns a tenth of the full rate; the rest follows the throttle and the revs.
    const float revs = car.maxRPM > 0 ? Clamp01(state_.engineRPM / car.maxRPM) : 0.0f;
    // At the default 0.1 litres a second, full throttle at maxRPM burns 0.1 and a closed throttle
    // 0.01, so 62 litres idle for about 6200 seconds.
    fuelTank -= fuelConsumptionRate * (0.1f + 0.9f * in.throttle * revs) * dt;
    if (fuelTank <= 0) {
        fuelTank = 0;
        engineRunning = false;
    }
}

void FreeRideCarController::FixedUpdate() {
    engine::Rigidbody* body = rigid.get();
    carphysics::CarPhysics::Wheels wheels;
    if (!body || !carphysics::CarPhysics::CollectWheels(wheelColliders, wheels)) return;
    const float dt = engine::Time::deltaTime();
    carphysics::CarInputs in{Clamp01(throttleInput), Clamp01(brakeInput), Clamp(steerInput, -1.0f, 1.0f),
                             Clamp01(handbrakeInput)};
    // Near a standstill the physics would take the brake as reverse throttle, so it is moved to
    // the handbrake. The larger of the two wins, and a handbrake already pulled is not weakened.
    if (!brakeReverses && engine::Vector3::Dot(body->velocity(), transform()->forward()) < 0.5f &&
        in.brake > 0) {
        in.handbrake = std::max(in.handbrake, in.brake);
        in.brake = 0;
    }
    // A dead engine gives no drive, forward or back; the brakes and the steering still work.
    if (!engineRunning) {
        in.throttle = 0;
        // When stopped or reversing, the brake input is drive too, so it is cleared; at 0.5 m/s or
        // more and not reversing it still slows the car.
        if (state_.reversing || body->velocity().magnitude() < 0.5f) in.brake = 0;
    }
    physics_.Step(*body, wheels, car, in, canControl, dt, state_, assists);
    // Done after the step, which works on the same state, so a stopped engine reads zero revs.
    if (!engineRunning) state_.engineRPM = 0;
    if (canControl) BurnFuel(in, dt);

    engine::WheelHit hit;
    // A wheel off the ground counts as zero slip, which ends a slide in mid-air.
    rearRightSidewaysSlip = wheels[carphysics::kRearRight]->GetGroundHit(hit) ? hit.sidewaysSlip : 0.0f;
    sliding = std::fabs(rearRightSidewaysSlip) > driftSlip;
    if (drift_) {
        if (sliding)
            drift_->StartDrfit();
        else
            drift_->StopDrift();
    }
}

void FreeRideCarController::Update() {
    if (const engine::Rigidbody* body = rigid.get()) speed = body->velocity().magnitude() * 3.6f;
    if (drift_) drift_->ReportCar(speed, sliding);
}
