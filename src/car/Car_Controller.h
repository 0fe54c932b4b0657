// Four-wheeled racers. Car_Controller is the race's car: it hands the driver's inputs (throttle,
// brake, steer, handbrake) to the car physics every physics step, and once a frame keeps what the
// rest of the game reads (speed in the display unit, gear, revs, whether the tail slides), poses
// the drawn wheels, runs the tyre effects, the brake lights and the engine sound, and tells the
// racer's drift scorer whether it drifts. Like the motorbike it never reads a device: the player's
// or the AI's controller, a replay or a ghost writes the inputs.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/carphysics/CarPhysics.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Wheels.h"

class Car_Controller : public engine::Component, public VehicleController {
    ENGINE_COMPONENT(Car_Controller)
  public:
    enum class SpeedUnit { MPH = 0, KPH = 1 };

    SpeedUnit _speedUnit = SpeedUnit::MPH;  // unit of every speed the car shows
    carphysics::CarSettings car;            // engine, gearbox, brakes, steering, grip (SI units)
    // Wheels in the order front left, front right, rear left, rear right.
    std::vector<engine::Ref<engine::WheelCollider>> wheelColliders;
    std::vector<engine::Ref<engine::Transform>> wheelTransforms;  // drawn wheels, same order
    std::vector<engine::Ref<engine::Transform>> wheelHubs;        // what steers and rides but does not spin
    std::vector<engine::Ref<Wheels>> wheelsComponent;             // found at set-up
    engine::Ref<engine::Rigidbody> rigid;
    engine::Vector3 centerOfMass;  // car's local frame

    // ---- inputs ----
    bool controllable = false;  // the driving step does nothing while false
    float throttleInput = 0;    // 0..1
    float brakeInput = 0;       // 0..1, also the reverse throttle when stopped
    float steerInput = 0;       // -1..1, negative to the left
    float handbrakeInput = 0;   // 0..1

    // ---- read-outs ----
    float currentSpeed = 0;  // display unit, whole, never negative
    int currentGear = 1;     // 1..gears; the HUD shows it
    float engineRPM = 0;     // rpm
    bool reversing = false;
    bool drifting = false;           // the tail slides this frame
    float slipAngle = 0;             // degrees between heading and travel
    float currentSteerAngle = 0;     // degrees
    float forwardSlipLimit = 0.4f;   // |forward slip| at which a tyre spins or locks (smoke, marks)
    float sidewaysSlipLimit = 0.3f;  // |sideways slip| at which a tyre slides (smoke, marks)

    // ---- looks and sound ----
    engine::Ref<engine::Transform> chassis;  // the drawn body; may be empty
    engine::Ref<engine::GameObject> brakelightGroup;
    engine::Ref<engine::AudioSource> engineAudioSource;
    std::shared_ptr<engine::AudioClip> engineSound;
    std::vector<std::shared_ptr<engine::AudioClip>> crashSounds;

    float SpeedFactor() const { return _speedUnit == SpeedUnit::KPH ? 3.6f : 2.237f; }
    int NumberOfGears() const { return static_cast<int>(car.gearRatios.size()); }

    // ---- the race code's view of any vehicle ----
    void SetInputs(const Inputs& in) override {
        throttleInput = in.throttle;
        brakeInput = in.brake;
        steerInput = in.steer;
        handbrakeInput = in.handbrake;
    }
    Inputs GetInputs() const override {
        return Inputs{throttleInput, brakeInput, steerInput, handbrakeInput, false};
    }
    bool IsControllable() const override { return controllable; }
    void SetControllable(bool on) override { controllable = on; }
    float DisplaySpeed() const override { return currentSpeed; }
    float DisplayTopSpeed() const override { return car.topSpeed * SpeedFactor(); }
    float DisplaySpeedFactor() const override { return SpeedFactor(); }
    const char* DisplaySpeedUnit() const override { return _speedUnit == SpeedUnit::KPH ? "KPH" : "MPH"; }
    int Gear() const override { return currentGear; }
    bool HasNitro() const override { return false; }  // the cars have no nitro
    float NitroCharge() const override { return 0; }
    engine::Transform* ChassisNode() const override { return chassis.get(); }
    engine::GameObject* BrakeLights() const override { return brakelightGroup.get(); }
    void ClearBrakeLights() override { brakelightGroup = nullptr; }

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

  private:
    void WheelEffects();
    void WheelPoses();
    void EngineSound();

    carphysics::CarPhysics physics_;
    carphysics::CarState state_;
};

ENGINE_ENUM_NAMES(Car_Controller::SpeedUnit, "MPH", "KPH")
