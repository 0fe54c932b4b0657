// What the race code asks of any racer's vehicle, motorbike or car: the inputs a player, the AI, a
// replay or a ghost writes; the `controllable` switch; the read-outs of the HUD, the AI and the
// statistics; and the parts the ghost strips or poses. Motorbike_Controller and Car_Controller both
// implement it, so a call site finds "the vehicle" with one component lookup and works for either.
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class VehicleController {
  public:
    virtual ~VehicleController() = default;

    // The driver's inputs: throttle and brake 0..1, steer -1..1 (negative to the left), handbrake
    // 0..1 (a motorbike has none and ignores it), nitro on or off.
    struct Inputs {
        float throttle = 0;
        float brake = 0;
        float steer = 0;
        float handbrake = 0;
        bool nitro = false;
    };
    virtual void SetInputs(const Inputs& in) = 0;
    virtual Inputs GetInputs() const = 0;

    virtual bool IsControllable() const = 0;
    virtual void SetControllable(bool on) = 0;

    // Speed in the vehicle's display unit, whole and never negative, as the HUD shows it.
    virtual float DisplaySpeed() const = 0;
    // The most the vehicle reaches on its own, display unit (the AI's pace ceiling).
    virtual float DisplayTopSpeed() const = 0;
    // Display-unit factor from metres per second, and the unit's name ("MPH" or "KPH").
    virtual float DisplaySpeedFactor() const = 0;
    virtual const char* DisplaySpeedUnit() const = 0;
    virtual int Gear() const = 0;
    // Whether the vehicle burns nitro at all (the HUD shows no nitro gauge for one that does not),
    // and its charge, 0..1; a vehicle without nitro reports 0.
    virtual bool HasNitro() const = 0;
    virtual float NitroCharge() const = 0;

    // The drawn body that leans or rolls apart from the rigid body (a ghost or a replay poses it);
    // may be null.
    virtual engine::Transform* ChassisNode() const = 0;
    // The brake lights, which a ghost drops; may be null.
    virtual engine::GameObject* BrakeLights() const = 0;
    virtual void ClearBrakeLights() = 0;
};
