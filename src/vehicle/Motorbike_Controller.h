// Motorbike_Controller turns the three analogue inputs (throttle, brake, steer) and the nitro switch
// into wheel torques, a steering angle and extra forces on the bike's rigid body, and keeps what the
// rest of the game reads: speed in the display unit, gear, nitro charge, local velocity. It never
// reads a device: the player's or the AI's controller, or a playback, writes the inputs.
//
// The bike's body never rolls (roll is frozen and zeroed every step); the lean shown to the player is
// the `chassis` child's.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Wheels.h"

class ChassisPlaybackSource;
class RacerProximity;

class Motorbike_Controller : public engine::Component, public VehicleController {
    ENGINE_COMPONENT(Motorbike_Controller)
  public:
    enum class SpeedUnit { MPH = 0, KPH = 1 };

    // Set-up of the body and the wheels.
    static constexpr float kBodyDrag = 0.01f;
    static constexpr float kBodyAngularDrag = 0;
    static constexpr float kMaxAngularVelocity = 2;  // rad/s: a bike spun harder is held to this
    static constexpr float kWheelMass = 150;         // kg
    static constexpr float kWheelSpring = 60000;     // N/m
    static constexpr float kWheelDamper = 4500;      // N s/m
    // The last gear's table entry: a ceiling this far above the top speed that no ride reaches.
    static constexpr float kTopGearCeiling = 60;   // display unit
    static constexpr float kSoundMinDistance = 3;  // m, engine and nitro loops
    // Engine sound: steps per frame towards the target pitch and volume; the volume at a closed
    // throttle.
    static constexpr float kEnginePitchStep = 0.05f;
    static constexpr float kEngineVolumeStep = 0.05f;
    static constexpr float kEngineIdleVolume = 0.75f;
    // Sideways slip of a wheel from which a drift counts.
    static constexpr float kDriftSlip = 0.2f;
    // Riding: the steering range shrinks towards this share of the maximum as the speed rises to
    // kSteerFadeSpeeds times the top speed (at top speed it is five sixths of the maximum).
    static constexpr float kFastSteerShare = 0.5f;
    static constexpr float kSteerFadeSpeeds = 3;
    static constexpr float kReverseSpeedLimit = 10;  // display unit
    static constexpr float kStandingSpeed = 0.01f;   // m/s forward at or below which the brake reverses
    // Coasting (no throttle, no brake): a drag against the motion above a crawl.
    static constexpr float kCoastingDrag = 250;    // N
    static constexpr float kCoastingMinSpeed = 1;  // m/s
    // The steer helper ignores a yaw change of this many degrees or more in one step (a wrap past 0).
    static constexpr float kSteerHelperMaxYawStep = 10;
    static constexpr float kSlipstreamMinSpeed = 40;  // display unit
    static constexpr float kRacerReach = 5;           // m a racer's colliders reach from its root
    // Nitro loop: the pitch while burning and the rate at which volume and pitch follow.
    static constexpr float kNitroPitch = 1.5f;
    static constexpr float kNitroSoundRate = 2;  // 1/s
    // Crash sounds: silent below kCrashMinImpact; loudness grows with the speed between the two
    // speeds given; the clip's minimum distance.
    static constexpr float kCrashMinImpact = 5;    // m/s relative
    static constexpr float kCrashQuietSpeed = 5;   // display unit
    static constexpr float kCrashLoudSpeed = 100;  // display unit
    static constexpr float kCrashMinDistance = 1;  // m

    SpeedUnit _speedUnit = SpeedUnit::MPH;               // unit of every stored speed
    engine::Ref<engine::Transform> frontWheelTransform;  // visible models
    engine::Ref<engine::Transform> rearWheelTransform;
    std::vector<engine::Ref<engine::Transform>> wheeltransformList;  // 0 front, 1 rear
    engine::Ref<engine::WheelCollider> frontWheelCollider;           // steers
    engine::Ref<engine::WheelCollider> rearWheelCollider;            // driven and braked
    std::vector<engine::Ref<engine::WheelCollider>> wheelcolliderList;
    std::vector<engine::Ref<Wheels>> wheelsComponent;
    float forwardSlipLimit = 0.4f;   // |forward slip| at which a wheel spins
    float sidewaySlipLimit = 0.35f;  // |sideways slip| at which a wheel slides
    float engineTorque = 1000;       // N m at full throttle on the rear wheel
    float brakeTorque = 1000;        // N m at full brake on the rear wheel
    float maxSteerAngle = 30;        // degrees
    float topSpeed = 150;            // display unit; raised while nitro burns
    float boost = 2000;              // N forward while the throttle is open below the limit
    float currentSpeed = 0;          // display unit, whole, never negative
    float currentSteerAngle = 0;     // degrees, speed-reduced range of this step
    float brakeForce = 8000;         // N backward while braking
    int numberOfGears = 6;
    int currentGear = 0;            // 1 after set-up
    std::vector<float> gearSpeeds;  // display unit at which each gear begins
    engine::Ref<engine::Rigidbody> rigid;
    engine::Vector3 centerOfMass;  // bike's local frame, before scaling
    float downforce = 100;         // N per m/s
    float leanAmount = 60;         // degrees of lean per rad/s of yaw rate
    float maxLeanAngle = 40;       // degrees
    float leanDamping = 2.5f;      // 1/s
    float steerHelper = 0.5f;      // 0..1 share of a yaw change that turns the velocity
    float traction = 0.5f;         // added to 1 for the rear wheel's sideways stiffness
    float lean = 0;                // degrees, current visual lean
    engine::Ref<engine::AudioSource> engineAudioSource;
    engine::Ref<engine::AudioSource> nitroAudioSource;
    std::shared_ptr<engine::AudioClip> engineSound;
    std::shared_ptr<engine::AudioClip> nitroSound;
    std::vector<std::shared_ptr<engine::AudioClip>> crashSounds;
    bool controllable = false;  // the riding step does nothing while false
    bool reversing = false;
    bool enableSlipstream = false;
    bool enableNitro = false;
    bool usingNitro = false;
    engine::Ref<engine::Transform> chassis;     // the visible body that leans; may be empty
    engine::Ref<engine::Transform> handlebars;  // may be empty
    engine::Ref<engine::GameObject> brakelightGroup;
    float speedLimit = 0;         // display unit
    engine::Vector3 velocityDir;  // body velocity in the bike's frame, z forward (m/s)
    float currentRotation = 0;    // degrees, yaw remembered by the steer helper
    float topspeedCache = 0;
    float slipstreamRayHeight = 0;       // m above the bike's origin
    float slipstreamRayLength = 20;      // m
    float slipstreamStrength = 2.5f;     // m/s^2
    float nitroStrength = 5;             // m/s^2
    float nitroRegenerationRate = 0.1f;  // per second
    float nitroDepletionRate = 0.25f;    // per second
    float nitroCapacity = 1;             // 0..1
    float nitroAddedSpeed = 20;          // display unit
    float nitroTopSpeed = 0;
    engine::Ref<engine::GameObject> nitroGroup;  // flame particle systems as direct children
    float motorInput = 0;                        // 0..1
    float brakeInput = 0;                        // 0..1, also the reverse throttle
    float steerInput = 0;                        // -1..1, negative to the left

    // Display-unit factor from metres per second.
    float SpeedFactor() const { return _speedUnit == SpeedUnit::KPH ? 3.6f : 2.237f; }
    // Rounds the body's speed in the display unit, halves to even; stores it and returns it.
    float CalculateSpeed();

    // ---- the race code's view of any vehicle ----
    void SetInputs(const Inputs& in) override {
        motorInput = in.throttle;
        brakeInput = in.brake;
        steerInput = in.steer;
        usingNitro = in.nitro;
    }
    Inputs GetInputs() const override { return Inputs{motorInput, brakeInput, steerInput, 0.0f, usingNitro}; }
    bool IsControllable() const override { return controllable; }
    void SetControllable(bool on) override { controllable = on; }
    float DisplaySpeed() const override { return currentSpeed; }
    float DisplayTopSpeed() const override { return topSpeed; }
    float DisplaySpeedFactor() const override { return SpeedFactor(); }
    const char* DisplaySpeedUnit() const override { return _speedUnit == SpeedUnit::KPH ? "KPH" : "MPH"; }
    int Gear() const override { return currentGear; }
    bool HasNitro() const override { return enableNitro; }
    float NitroCharge() const override { return nitroCapacity; }
    engine::Transform* ChassisNode() const override { return chassis.get(); }
    engine::GameObject* BrakeLights() const override { return brakelightGroup.get(); }
    void ClearBrakeLights() override { brakelightGroup = nullptr; }

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

  private:
    void SetupRigidbody();
    void SetupWheels();
    void SetupGears();
    void SetupAudio();
    void SetupMisc();
    void ShiftGears();
    void EngineSound();
    void Ride();
    void SpeedLimiter();
    void Brake();
    void SteerHelper();
    void Traction();
    void Slipstream();
    void Nitro();
    void ApplyDownforce();
    void LeanChassis();
    void WheelSpin();
    void WheelAllignment(float dt, bool spin);
    bool ChassisPlayedBack() const;
    bool RacerWithinReach();
    RacerProximity* Proximity();

    // The scene's racer gathering, looked up once per scene: a system lives as long as its scene.
    RacerProximity* proximity_ = nullptr;
    const engine::Scene* proximityScene_ = nullptr;

    engine::Ref<engine::Component> replaySource_;  // the scene's replay, found at set-up, may be empty
    // The same replay as a playback source, cast once at set-up (a cross cast costs a walk of the
    // type tree); used only while replaySource_ still resolves, so never after the replay is gone.
    const ChassisPlaybackSource* replayPlayback_ = nullptr;
};

ENGINE_ENUM_NAMES(Motorbike_Controller::SpeedUnit, "MPH", "KPH")
