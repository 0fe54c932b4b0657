#include "platform/carphysics/CarPhysics.h"

#include <algorithm>
#include <cmath>

namespace carphysics {

using engine::ForceMode;
using engine::Vector3;
using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Mathf::InverseLerp;
using engine::Mathf::Lerp;

void CarSettings::Reflect(engine::Reflector& r) {
    using engine::Field;
    Field(r, "driveType", driveType);
    Field(r, "maxEngineTorque", maxEngineTorque);
    Field(r, "idleRPM", idleRPM);
    Field(r, "peakTorqueRPM", peakTorqueRPM);
    Field(r, "maxRPM", maxRPM);
    Field(r, "gearRatios", gearRatios);
    Field(r, "reverseGearRatio", reverseGearRatio);
    Field(r, "finalDriveRatio", finalDriveRatio);
    Field(r, "drivetrainEfficiency", drivetrainEfficiency);
    Field(r, "shiftUpRPM", shiftUpRPM);
    Field(r, "shiftDownRPM", shiftDownRPM);
    Field(r, "shiftTime", shiftTime);
    Field(r, "differentialLock", differentialLock);
    Field(r, "topSpeed", topSpeed);
    Field(r, "reverseSpeed", reverseSpeed);
    Field(r, "brakeTorque", brakeTorque);
    Field(r, "frontBrakeBias", frontBrakeBias);
    Field(r, "handbrakeTorque", handbrakeTorque);
    Field(r, "absSlip", absSlip);
    Field(r, "maxSteerAngle", maxSteerAngle);
    Field(r, "highSpeedSteerAngle", highSpeedSteerAngle);
    Field(r, "steerLockSpeed", steerLockSpeed);
    Field(r, "steerRate", steerRate);
    Field(r, "rearSlideGrip", rearSlideGrip);
    Field(r, "maxDriftAngle", maxDriftAngle);
    Field(r, "driftAssist", driftAssist);
    Field(r, "driftPower", driftPower);
    Field(r, "antiRoll", antiRoll);
    Field(r, "downforce", downforce);
}

void CarPhysics::Attach(const Wheels& wheels) {
    for (size_t i = 0; i < kWheelCount; ++i)
        sidewaysStiffness_[i] = wheels[i] ? wheels[i]->sidewaysFriction.stiffness : 1.0f;
}

bool CarPhysics::Driven(DriveType type, size_t wheel) {
    switch (type) {
        case DriveType::FrontWheelDrive:
            return !IsRear(wheel);
        case DriveType::RearWheelDrive:
            return IsRear(wheel);
        case DriveType::AllWheelDrive:
            return true;
    }
    return false;
}

bool CarPhysics::CollectWheels(const std::vector<engine::Ref<engine::WheelCollider>>& colliders,
                               Wheels& out) {
    if (colliders.size() < kWheelCount) return false;
    for (size_t i = 0; i < kWheelCount; ++i) {
        out[i] = colliders[i].get();
        if (!out[i]) return false;
    }
    return true;
}

float CarPhysics::EngineTorqueAt(const CarSettings& s, float rpm) {
    if (rpm > s.maxRPM) return 0;
    // Rises from 60% at idle to the peak, then falls to 75% at the limiter.
    const float share = rpm <= s.peakTorqueRPM
                            ? Lerp(0.6f, 1.0f, InverseLerp(s.idleRPM, s.peakTorqueRPM, rpm))
                            : Lerp(1.0f, 0.75f, InverseLerp(s.peakTorqueRPM, s.maxRPM, rpm));
    return s.maxEngineTorque * share;
}

float CarPhysics::DrivenWheelRPM(DriveType type) const {
    float sum = 0;
    int n = 0;
    for (size_t i = 0; i < kWheelCount; ++i)
        if (Driven(type, i)) {
            sum += wheels_[i]->rpm();
            ++n;
        }
    return n ? sum / static_cast<float>(n) : 0.0f;
}

void CarPhysics::Step(engine::Rigidbody& body, const Wheels& wheels, const CarSettings& s,
                      const CarInputs& in, bool driving, float dt, CarState& st, const CarAssists& a) {
    for (engine::WheelCollider* w : wheels)
        if (!w) return;
    wheels_ = wheels;
    const engine::Transform& frame = *body.transform();
    const Vector3 velocity = body.velocity();
    const float speed = velocity.magnitude();
    const Vector3 local = frame.InverseTransformDirection(velocity);
    st.slipAngle = std::fabs(local.z) > 2.0f || std::fabs(local.x) > 2.0f
                       ? std::atan2(local.x, std::fabs(local.z)) * engine::Mathf::Rad2Deg
                       : 0.0f;
    bool rearSliding = false;
    for (size_t i : {kRearLeft, kRearRight}) {
        engine::WheelHit hit;
        if (wheels_[i]->GetGroundHit(hit) && std::fabs(hit.sidewaysSlip) >= 0.2f) rearSliding = true;
    }
    // The body's own slip angle counts too: a wide, steady slide can leave the tyres' slip small.
    st.drifting = speed >= 1 && (rearSliding || std::fabs(st.slipAngle) >= 12.0f);

    AntiRollBars(body, s);
    body.AddForce(-frame.up() * (s.downforce * speed), ForceMode::Force);
    if (!driving) {
        for (engine::WheelCollider* w : wheels_) {
            w->motorTorque = 0;
            w->brakeTorque = 0;
        }
        wheels_ = {};
        return;
    }
    ShiftGears(s, in, local.z, dt, st);
    Drive(s, in, speed, dt, st);
    Brakes(s, in, st, a);
    Steer(s, in, speed, dt, st);
    RearGrip(s, in);
    TractionControl(a);
    TractionHelper(a, st);
    DriftAssist(body, s, in, st);
    StabilityControl(body, a, st);
    SteeringHelper(body, a, dt);
    SpeedLimiter(body, s, st);
    wheels_ = {};
}

void CarPhysics::ShiftGears(const CarSettings& s, const CarInputs& in, float forward, float dt,
                            CarState& st) {
    if (st.shiftTimer > 0) st.shiftTimer -= dt;
    // Reverse engages only from (nearly) standing still with the brake held and no throttle.
    if (in.brake > 0.1f && in.throttle <= 0 && forward < 0.5f)
        st.reversing = true;
    else if (in.throttle > 0 || forward > 1.0f)
        st.reversing = false;
    const int gears = static_cast<int>(s.gearRatios.size());
    st.currentGear = std::clamp(st.currentGear, 1, std::max(1, gears));
    if (st.reversing) {
        st.currentGear = 1;
        return;
    }
    if (st.shiftTimer > 0 || gears == 0) return;
    // The gearbox goes by road speed, not by the revs: a wheel spinning up in first must not send
    // it up a gear it cannot pull.
    const float radius = std::max(0.1f, wheels_[kRearLeft]->radius);
    auto roadRPM = [&](int gear) {
        return std::max(0.0f, forward) / (2 * engine::Mathf::PI * radius) * 60.0f *
               s.gearRatios[static_cast<size_t>(gear - 1)] * s.finalDriveRatio;
    };
    if (roadRPM(st.currentGear) > s.shiftUpRPM && st.currentGear < gears) {
        ++st.currentGear;
        st.shiftTimer = s.shiftTime;
    } else if (st.currentGear > 1 && roadRPM(st.currentGear) < s.shiftDownRPM &&
               roadRPM(st.currentGear - 1) < s.shiftUpRPM * 0.85f) {
        --st.currentGear;
        st.shiftTimer = s.shiftTime * 0.5f;
    }
}

void CarPhysics::Drive(const CarSettings& s, const CarInputs& in, float speed, float dt, CarState& st) {
    for (engine::WheelCollider* w : wheels_) w->motorTorque = 0;
    if (s.gearRatios.empty()) return;
    const float ratio =
        (st.reversing ? s.reverseGearRatio : s.gearRatios[static_cast<size_t>(st.currentGear - 1)]) *
        s.finalDriveRatio;
    // The clutch slips below idle: the engine never stalls and pulls away at its idle torque.
    const float coupled = std::fabs(DrivenWheelRPM(s.driveType)) * ratio;
    const float target = coupled < s.idleRPM ? s.idleRPM + in.throttle * 1500.0f : coupled;
    st.engineRPM = engine::Mathf::MoveTowards(st.engineRPM, std::min(target, s.maxRPM + 200), 20000 * dt);

    const float pedal = st.reversing ? in.brake : in.throttle;
    float torque =
        st.shiftTimer > 0 ? 0.0f : pedal * EngineTorqueAt(s, st.engineRPM) * ratio * s.drivetrainEfficiency;
    if (st.reversing) torque = -torque;
    if (speed > (st.reversing ? s.reverseSpeed : s.topSpeed)) torque = 0;

    // The axles share the torque (an all-wheel-drive car sends 60% to the rear); on each axle the
    // limited-slip differential moves torque from the faster wheel to the slower one. Faster is
    // measured the way the torque drives: in reverse the wheel spinning further backwards gives torque
    // up, or the spinning wheel would take ever more and the car would slew round as it backs up.
    auto axle = [&](size_t left, size_t right, float share) {
        engine::WheelCollider* l = wheels_[left];
        engine::WheelCollider* r = wheels_[right];
        const float t = torque * share;
        const float sum = std::fabs(l->rpm()) + std::fabs(r->rpm()) + 1.0f;
        const float ahead = (l->rpm() - r->rpm()) * (t < 0 ? -1.0f : 1.0f);  // left over right, driven way
        const float bias = Clamp(s.differentialLock * ahead / sum, -0.45f, 0.45f);
        l->motorTorque = t * (0.5f - bias);
        r->motorTorque = t * (0.5f + bias);
    };
    switch (s.driveType) {
        case DriveType::FrontWheelDrive:
            axle(kFrontLeft, kFrontRight, 1.0f);
            break;
        case DriveType::RearWheelDrive:
            axle(kRearLeft, kRearRight, 1.0f);
            break;
        case DriveType::AllWheelDrive:
            axle(kFrontLeft, kFrontRight, 0.4f);
            axle(kRearLeft, kRearRight, 0.6f);
            break;
    }
}

void CarPhysics::Brakes(const CarSettings& s, const CarInputs& in, const CarState& st, const CarAssists& a) {
    // While reversing the brake pedal is the reverse throttle.
    const float brake = st.reversing ? 0.0f : in.brake;
    for (size_t i = 0; i < kWheelCount; ++i) {
        engine::WheelCollider* w = wheels_[i];
        const float share = IsRear(i) ? 1.0f - s.frontBrakeBias : s.frontBrakeBias;
        float torque = brake * s.brakeTorque * 2.0f * share;
        // Anti-lock: a wheel about to lock gets less; a locked wheel has no side grip and the car
        // would spin or go straight on. The handbrake is meant to lock the rear, so it bypasses this.
        engine::WheelHit hit;
        // A wheel locked deep past the limit gets none until it turns again, as a pulsing anti-lock.
        if (a.ABS && torque > 0 && w->GetGroundHit(hit) && hit.forwardSlip < -s.absSlip)
            torque *= hit.forwardSlip < -2 * s.absSlip - 0.1f ? 0.0f : 0.3f;
        if (IsRear(i)) torque += in.handbrake * s.handbrakeTorque;
        w->brakeTorque = torque;
        // Braking cuts the drive; the handbrake declutches the rear wheels it locks.
        if (brake > 0 || (IsRear(i) && in.handbrake > 0.5f)) w->motorTorque = 0;
    }
}

void CarPhysics::Steer(const CarSettings& s, const CarInputs& in, float speed, float dt, CarState& st) {
    const float lock =
        Lerp(s.maxSteerAngle, s.highSpeedSteerAngle, s.steerLockSpeed > 0 ? speed / s.steerLockSpeed : 0);
    // Counter-steer in a slide gets the lock the slide needs whatever the speed: catching the tail
    // takes it.
    const bool counter = in.steer * st.slipAngle > 0 && std::fabs(st.slipAngle) > 8;
    const float range = counter ? std::min(s.maxSteerAngle, std::fabs(st.slipAngle) + lock) : lock;
    const float target = Clamp(in.steer, -1.0f, 1.0f) * range;
    st.currentSteerAngle = engine::Mathf::MoveTowards(st.currentSteerAngle, target, s.steerRate * dt);
    // Ackermann steering: the inner wheel turns further than the outer one, so both roll round the
    // same centre and a tight turn does not scrub the front tyres to a stop.
    const engine::Transform& car = *wheels_[kFrontLeft]->transform()->root();
    const Vector3 fl = car.InverseTransformPoint(wheels_[kFrontLeft]->transform()->position());
    const Vector3 fr = car.InverseTransformPoint(wheels_[kFrontRight]->transform()->position());
    const Vector3 rl = car.InverseTransformPoint(wheels_[kRearLeft]->transform()->position());
    const float wheelbase = std::max(0.5f, fl.z - rl.z);
    const float halfTrack = std::fabs(fr.x - fl.x) * 0.5f;
    const float angle = std::fabs(st.currentSteerAngle);
    float inner = angle, outer = angle;
    if (angle > 0.1f) {
        const float radius = wheelbase / std::tan(angle * engine::Mathf::Deg2Rad);  // from the car's middle
        inner = std::atan(wheelbase / std::max(0.1f, radius - halfTrack)) * engine::Mathf::Rad2Deg;
        outer = std::atan(wheelbase / (radius + halfTrack)) * engine::Mathf::Rad2Deg;
    }
    const float sign = st.currentSteerAngle >= 0 ? 1.0f : -1.0f;  // right turns: the right wheel is inner
    wheels_[kFrontLeft]->steerAngle = sign * (sign > 0 ? outer : inner);
    wheels_[kFrontRight]->steerAngle = sign * (sign > 0 ? inner : outer);
}

void CarPhysics::RearGrip(const CarSettings& s, const CarInputs& in) {
    // Tyres give up side grip when they lock or spin; the wheel collider keeps the two directions
    // apart, so the car loosens its rear tyres itself under the handbrake and under wheelspin.
    float spin = 0;
    for (size_t i : {kRearLeft, kRearRight}) {
        engine::WheelHit hit;
        wheels_[i]->GetGroundHit(hit);
        spin = std::max(spin, InverseLerp(0.2f, 0.6f, hit.forwardSlip));
    }
    const float loose = std::max(in.handbrake, Driven(s.driveType, kRearLeft) ? spin * in.throttle : 0.0f);
    for (size_t i : {kRearLeft, kRearRight}) {
        engine::WheelFrictionCurve curve = wheels_[i]->sidewaysFriction;
        curve.stiffness = sidewaysStiffness_[i] * Lerp(1.0f, s.rearSlideGrip, loose);
        wheels_[i]->sidewaysFriction = curve;
    }
}

void CarPhysics::DriftAssist(engine::Rigidbody& body, const CarSettings& s, const CarInputs& in,
                             const CarState& st) {
    const float speed = body.velocity().magnitude();
    if (speed < 5 || std::fabs(st.slipAngle) < 10) return;
    const Vector3 up = body.transform()->up();
    const float yawRate = Vector3::Dot(body.angularVelocity(), up);
    // Past the angle a driver can hold, turn the nose back towards the travel: a yaw acceleration
    // that grows with the excess, and damping of any yaw rate that would widen the slide further.
    const float excess = std::fabs(st.slipAngle) - s.maxDriftAngle;
    if (excess > 0) {
        const float sign = st.slipAngle > 0 ? 1.0f : -1.0f;  // travel to the right: the nose turns right
        float accel = s.driftAssist * excess * engine::Mathf::Deg2Rad * 10.0f * sign;
        if (yawRate * sign < 0) accel -= yawRate * s.driftAssist;
        body.AddTorque(up * accel, ForceMode::Acceleration);
    }
    // Throttle keeps a slide going: part of the engine's push goes along the travel.
    if (in.throttle > 0 && !st.reversing)
        body.AddForce(body.velocity().normalized() * (s.driftPower * in.throttle), ForceMode::Acceleration);
}

void CarPhysics::AntiRollBars(engine::Rigidbody& body, const CarSettings& s) {
    const Vector3 up = body.transform()->up();
    for (auto [l, r] : {std::pair{kFrontLeft, kFrontRight}, std::pair{kRearLeft, kRearRight}}) {
        engine::WheelCollider* left = wheels_[l];
        engine::WheelCollider* right = wheels_[r];
        const float force = (left->compression() - right->compression()) * s.antiRoll;
        if (left->isGrounded()) body.AddForceAtPosition(up * -force, left->transform()->position());
        if (right->isGrounded()) body.AddForceAtPosition(up * force, right->transform()->position());
    }
}

void CarPhysics::TractionControl(const CarAssists& a) {
    if (!a.TCS) return;
    for (engine::WheelCollider* w : wheels_) {
        engine::WheelHit hit;
        if (w->motorTorque == 0 || !w->GetGroundHit(hit)) continue;
        // Spinning the way it is driven: take torque away in proportion to the spin.
        const float spin = w->motorTorque > 0 ? hit.forwardSlip : -hit.forwardSlip;
        const float cut = Clamp01(a.TCSStrength) * InverseLerp(a.TCSSlip, a.TCSSlip + 0.15f, spin);
        w->motorTorque *= 1.0f - cut;
    }
}

void CarPhysics::TractionHelper(const CarAssists& a, CarState& st) {
    if (!a.tractionHelper) return;
    // Front tyres sliding sideways turn no more by steering harder: ease the angle back so they
    // grip again (the car understeers less on a slippery road).
    float slide = 0;
    for (size_t i : {kFrontLeft, kFrontRight}) {
        engine::WheelHit hit;
        if (wheels_[i]->GetGroundHit(hit)) slide = std::max(slide, std::fabs(hit.sidewaysSlip));
    }
    const float ease = 1.0f - Clamp01(a.tractionHelperStrength) * InverseLerp(0.15f, 0.5f, slide);
    st.currentSteerAngle *= ease;
    wheels_[kFrontLeft]->steerAngle *= ease;
    wheels_[kFrontRight]->steerAngle *= ease;
}

void CarPhysics::StabilityControl(engine::Rigidbody& body, const CarAssists& a, const CarState& st) {
    if (!a.ESP || body.velocity().magnitude() < 3) return;
    const float excess = InverseLerp(a.ESPAngle, a.ESPAngle + 15, std::fabs(st.slipAngle));
    if (excess <= 0) return;
    // Past the allowed slip: damp the yaw rate and ease the drive, as braking single wheels would.
    const Vector3 up = body.transform()->up();
    const float yawRate = Vector3::Dot(body.angularVelocity(), up);
    body.AddTorque(up * (-yawRate * 6.0f * Clamp01(a.ESPStrength) * excess), ForceMode::Acceleration);
    for (engine::WheelCollider* w : wheels_) w->motorTorque *= 1.0f - 0.7f * Clamp01(a.ESPStrength) * excess;
}

void CarPhysics::SteeringHelper(engine::Rigidbody& body, const CarAssists& a, float dt) {
    if (!a.steeringHelper) return;
    for (engine::WheelCollider* w : wheels_)
        if (!w->isGrounded()) return;
    // Turn a share of the travel towards the heading each second: the car goes where it points.
    const engine::Transform& frame = *body.transform();
    const Vector3 v = body.velocity();
    const Vector3 local = frame.InverseTransformDirection(v);
    const float flat = std::sqrt(local.x * local.x + local.z * local.z);
    if (flat < 1) return;
    const float keep = 1.0f - Clamp01(Clamp01(a.steerHelperStrength) * 20.0f * dt);
    const float sign = local.z >= 0 ? 1.0f : -1.0f;
    const float x = local.x * keep;
    const float z = sign * std::sqrt(std::max(0.0f, flat * flat - x * x));
    body.SetVelocity(frame.TransformDirection(Vector3(x, local.y, z)));
}

void CarPhysics::SpeedLimiter(engine::Rigidbody& body, const CarSettings& s, const CarState& st) {
    const float limit = (st.reversing ? s.reverseSpeed : s.topSpeed) + 0.5f;
    if (body.velocity().magnitude() > limit) body.SetVelocity(body.velocity().normalized() * limit);
}

}  // namespace carphysics
