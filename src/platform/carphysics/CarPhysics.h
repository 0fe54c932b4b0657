// The physics of a four-wheeled car on the engine's wheel colliders, apart from any game component:
// an engine with a torque curve and a rev limiter, an automatic gearbox, a limited-slip differential
// on the driven axle(s), brakes with a front bias, a handbrake on the rear wheels, steering whose
// lock narrows with speed, anti-roll bars, downforce, and a slide the driver can hold. It reads and
// writes only the engine's rigid body and wheel colliders, so any car of the game (the racing car,
// the free-ride car) can drive on it.
//
// Loosening the rear tyres under the handbrake or wheelspin lets the tail step out; past the angle a
// driver can hold, a yaw assist turns the nose back, and throttle in a slide pushes along the
// travel, so a slide lasts as long as the driver keeps it up.
#pragma once

#include <array>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace carphysics {

enum class DriveType { FrontWheelDrive = 0, RearWheelDrive = 1, AllWheelDrive = 2 };

// Wheels in this order everywhere.
enum WheelIndex : size_t { kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3, kWheelCount = 4 };

struct CarSettings {
    DriveType driveType = DriveType::RearWheelDrive;
    // ---- engine and gearbox ----
    float maxEngineTorque = 420;  // N m at the peak of the torque curve
    float idleRPM = 900;          // rpm
    float peakTorqueRPM = 4500;   // rpm where the curve peaks
    float maxRPM = 7200;          // rpm; the limiter cuts the torque above it
    std::vector<float> gearRatios{3.3f, 2.15f, 1.6f, 1.25f, 1.02f, 0.84f};  // forward, lowest first
    float reverseGearRatio = 3.2f;
    float finalDriveRatio = 3.6f;
    float drivetrainEfficiency = 0.88f;  // 0..1
    float shiftUpRPM = 6600;             // rpm
    float shiftDownRPM = 3200;           // rpm
    float shiftTime = 0.2f;              // s without drive while a gear changes
    float differentialLock = 0.5f;       // 0 open .. 1 locked: torque moved to the slower wheel
    float topSpeed = 67;                 // m/s, the limiter
    float reverseSpeed = 9;              // m/s, the most in reverse
    // ---- brakes and steering ----
    float brakeTorque = 2400;       // N m per wheel at full brake
    float frontBrakeBias = 0.6f;    // 0..1 share of the braking on the front axle
    float handbrakeTorque = 5000;   // N m on each rear wheel at full handbrake
    float absSlip = 0.15f;          // |forward slip| at which the anti-lock eases a wheel's brake
    float maxSteerAngle = 34;       // degrees at walking pace
    float highSpeedSteerAngle = 9;  // degrees at steerLockSpeed and above
    float steerLockSpeed = 30;      // m/s
    float steerRate = 160;          // degrees a second the front wheels turn
    // ---- grip, sliding and aerodynamics ----
    float rearSlideGrip = 0.55f;  // 0..1 share of the rear tyres' side grip left under the handbrake
    float maxDriftAngle = 38;     // degrees of body slip the yaw assist allows
    float driftAssist = 2.5f;     // 1/s, how firmly the assist pulls the slide back
    float driftPower = 3;         // m/s^2 along the travel while power-sliding
    float antiRoll = 9000;        // N per m of compression difference across an axle
    float downforce = 6;          // N per m/s

    void Reflect(engine::Reflector& r);
};

// The driver aids. The racer drives with the anti-lock alone; the free-ride car takes a set from its
// driving-behaviour presets (DrivingBehaviour.h).
struct CarAssists {
    bool ABS = true;                      // eases a wheel's brake before it locks (CarSettings::absSlip)
    bool TCS = false;                     // cuts the drive of a wheel that spins
    float TCSStrength = 1;                // 0..1, share of a spinning wheel's torque taken away
    float TCSSlip = 0.2f;                 // forward slip where the cut begins
    bool ESP = false;                     // damps the yaw of a slide past ESPAngle and eases the throttle
    float ESPStrength = 0.5f;             // 0..1
    float ESPAngle = 6;                   // degrees of body slip the stability control allows
    bool steeringHelper = false;          // turns the travel towards the heading while grounded
    float steerHelperStrength = 0.1f;     // 0..1
    bool tractionHelper = false;          // eases the steer angle while the front tyres slide
    float tractionHelperStrength = 0.5f;  // 0..1
};

// What the driver asks for this step.
struct CarInputs {
    float throttle = 0;   // 0..1
    float brake = 0;      // 0..1, also the reverse throttle when (nearly) stopped
    float steer = 0;      // -1..1, negative to the left
    float handbrake = 0;  // 0..1
};

// The car's running state; the physics step keeps it.
struct CarState {
    float engineRPM = 900;
    int currentGear = 1;  // 1..gears (reversing keeps 1)
    bool reversing = false;
    float currentSteerAngle = 0;  // degrees
    float slipAngle = 0;          // degrees between heading and travel, positive sliding to the right
    bool drifting = false;        // the tail slides: rear tyres' slip or the body's slip angle
    float shiftTimer = 0;         // s left in a gear change
};

class CarPhysics {
  public:
    using Wheels = std::array<engine::WheelCollider*, kWheelCount>;

    // Remembers the tyres' own side grip; call once the wheels are set up (and again if they change).
    void Attach(const Wheels& wheels);
    // One physics step: torques, brakes and steer angles on the wheels, assist forces on the body.
    // With `driving` false the wheels roll free and the state still updates (slip, drifting). A
    // missing wheel skips the step.
    void Step(engine::Rigidbody& body, const Wheels& wheels, const CarSettings& settings, const CarInputs& in,
              bool driving, float dt, CarState& state, const CarAssists& assists = {});

    // The four wheels of a car from its collider list, in wheel order; false when one is missing.
    static bool CollectWheels(const std::vector<engine::Ref<engine::WheelCollider>>& colliders, Wheels& out);

    static float EngineTorqueAt(const CarSettings& settings, float rpm);
    static bool Driven(DriveType type, size_t wheel);
    static bool IsRear(size_t wheel) { return wheel == kRearLeft || wheel == kRearRight; }

  private:
    void ShiftGears(const CarSettings& s, const CarInputs& in, float forward, float dt, CarState& st);
    void Drive(const CarSettings& s, const CarInputs& in, float speed, float dt, CarState& st);
    void Brakes(const CarSettings& s, const CarInputs& in, const CarState& st, const CarAssists& a);
    void Steer(const CarSettings& s, const CarInputs& in, float speed, float dt, CarState& st);
    void TractionControl(const CarAssists& a);
    void TractionHelper(const CarAssists& a, CarState& st);
    void StabilityControl(engine::Rigidbody& body, const CarAssists& a, const CarState& st);
    void SteeringHelper(engine::Rigidbody& body, const CarAssists& a, float dt);
    void RearGrip(const CarSettings& s, const CarInputs& in);
    void DriftAssist(engine::Rigidbody& body, const CarSettings& s, const CarInputs& in, const CarState& st);
    void AntiRollBars(engine::Rigidbody& body, const CarSettings& s);
    void SpeedLimiter(engine::Rigidbody& body, const CarSettings& s, const CarState& st);
    float DrivenWheelRPM(DriveType type) const;

    Wheels wheels_{};  // the wheels of the step being run; set at its start, cleared at its end
    std::array<float, kWheelCount> sidewaysStiffness_{1, 1, 1, 1};  // the tyres' own
};

}  // namespace carphysics

ENGINE_ENUM_NAMES(carphysics::DriveType, "FrontWheelDrive", "RearWheelDrive", "AllWheelDrive")
