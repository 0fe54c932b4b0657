// The free-ride car: the car physics core with the driver aids of a driving-behaviour preset, a
// fuel tank that empties as the engine runs (an empty tank stops the engine until fuel is added),
// and the drift report to the scene's drift scorer: the rear right tyre sliding sideways more than
// `driftSlip` is a slide.
#pragma once

#include <vector>

#include "platform/carphysics/CarDriftReport.h"
#include "platform/carphysics/CarPhysics.h"
#include "platform/carphysics/VehicleControl.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

class FreeRideCarController : public carphysics::VehicleControl {
    ENGINE_COMPONENT(FreeRideCarController)
  public:
    carphysics::CarSettings car;
    // Wheels in the order front left, front right, rear left, rear right.
    std::vector<engine::Ref<engine::WheelCollider>> wheelColliders;
    engine::Ref<engine::Rigidbody> rigid;
    engine::Vector3 centerOfMass;
    int behaviourIndex = -1;         // a preset of DrivingBehaviours; outside the list: the selected one
    carphysics::CarAssists assists;  // the aids it drives with: the preset's, copied at start

    // ---- inputs ----
    bool canControl = true;
    // throttleInput, brakeInput: see VehicleControl
    // Whether the brake backs the car up from a standstill. A car whose AI driver is switched off
    // has it off, so a brake put on it holds the car where it stopped.
    bool brakeReverses = true;
    float steerInput = 0;      // -1..1
    float handbrakeInput = 0;  // 0..1

    // ---- fuel ----
    float fuelTankCapacity = 62;       // litres
    float fuelTank = 62;               // litres in the tank
    float fuelConsumptionRate = 0.1f;  // litres a second at full throttle and the limiter's revs
    bool engineRunning = true;

    // ---- read-outs ----
    float speed = 0;            // km/h
    float driftSlip = 0.25f;    // |sideways slip| of the rear right tyre above which the car slides
    bool reportsDrifts = true;  // the player's car tells the scene's drift scorer; traffic does not
    bool sliding = false;
    float rearRightSidewaysSlip = 0;
    const carphysics::CarState& state() const { return state_; }

    // Adds fuel up to the capacity (negative amounts are ignored) and restarts an engine that ran
    // dry; returns the litres taken.
    float AddFuel(float litres) override;
    float FuelAmount() const override { return fuelTank; }
    engine::Rigidbody* VehicleBody() const override {
        return rigid ? rigid.get() : GetComponent<engine::Rigidbody>();
    }
    // Drives with preset `index` from now on (outside the list: the selected preset).
    void SetBehaviour(int index);

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    void BurnFuel(const carphysics::CarInputs& in, float dt);

    carphysics::CarPhysics physics_;
    carphysics::CarState state_;
    carphysics::CarDriftReceiver* drift_ = nullptr;
};
