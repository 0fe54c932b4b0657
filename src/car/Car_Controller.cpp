/*
 * Links the car physics to what the player sees and hears. Start resets the simulation state,
 * looks up the body and each wheel's effects component, and starts the engine loop. Each physics
 * step advances state_ and copies most of it to the public read-outs; each frame then turns the
 * read-outs, state_ and the wheel colliders into speed, tyre effects, wheel poses, sound and
 * lights. The per-wheel lists are matched by index, so their orders must agree.
 */
#include "car/Car_Controller.h"

#include <cmath>

#include "platform/audio/SoundSynth.h"
#include "platform/physics/Collision.h"
#include "vehicle/VehicleHooks.h"

ENGINE_REGISTER_COMPONENT(Car_Controller)

namespace {

// A start gate among the scene's behaviours is what marks a race; Start uses the answer to decide
// whether the car must wait.
bool SceneRunsARace(const engine::Scene& scene) {
    for (engine::Component* c : scene.behaviours())
        if (dynamic_cast<const RaceStartGate*>(c)) return true;
    return false;
}

}  // namespace

void Car_Controller::Reflect(engine::Reflector& r) {
    using engine::Field;
    Field(r, "_speedUnit", _speedUnit);
    car.Reflect(r);
    Field(r, "wheelColliders", wheelColliders);
    Field(r, "wheelTransforms", wheelTransforms);
    Field(r, "wheelHubs", wheelHubs);
    Field(r, "wheelsComponent", wheelsComponent);
    Field(r, "rigid", rigid);
    Field(r, "centerOfMass", centerOfMass);
    Field(r, "controllable", controllable);
    Field(r, "throttleInput", throttleInput);
    Field(r, "brakeInput", brakeInput);
    Field(r, "steerInput", steerInput);
    Field(r, "handbrakeInput", handbrakeInput);
    Field(r, "currentSpeed", currentSpeed);
    Field(r, "currentGear", currentGear);
    Field(r, "engineRPM", engineRPM);
    Field(r, "reversing", reversing);
    Field(r, "drifting", drifting);
    Field(r, "slipAngle", slipAngle);
    Field(r, "currentSteerAngle", currentSteerAngle);
    Field(r, "forwardSlipLimit", forwardSlipLimit);
    Field(r, "sidewaysSlipLimit", sidewaysSlipLimit);
    Field(r, "chassis", chassis);
    Field(r, "brakelightGroup", brakelightGroup);
    Field(r, "engineAudioSource", engineAudioSource);
    Field(r, "engineSound", engineSound);
    Field(r, "crashSounds", crashSounds);
}

// ---- set-up ----

void Car_Controller::Start() {
    // Revs are set to idle in both the state and the read-out, because the sound reads the
    // read-out and a frame may come before the first physics step copies it.
    state_ = carphysics::CarState{};
    state_.engineRPM = car.idleRPM;
    currentGear = 1;
    engineRPM = car.idleRPM;
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) {
        rigid = body;
        body->SetCenterOfMass(centerOfMass);
        body->SetDrag(0.005f);
        body->SetAngularDrag(0.05f);
        body->SetMaxAngularVelocity(7);
    }
    // A missing collider still adds an empty entry, so index i here stays the same wheel as in
    // wheelColliders.
    wheelsComponent.clear();
    for (auto& ref : wheelColliders)
        wheelsComponent.emplace_back(ref ? ref->GetComponent<Wheels>() : nullptr);
    carphysics::CarPhysics::Wheels wheels;
    if (carphysics::CarPhysics::CollectWheels(wheelColliders, wheels)) physics_.Attach(wheels);
    if (auto* lights = brakelightGroup.get()) lights->SetActive(false);
    if (auto* source = engineAudioSource.get()) {
        source->clip = engineSound;
        source->loop = true;
        source->spatialBlend = 1;
        source->minDistance = 4;
        source->Play();
    }
    // A race hands over control at its start; anywhere else the car drives at once.
    if (controllable && SceneRunsARace(*scene())) controllable = false;
}

// ---- every physics step ----

void Car_Controller::FixedUpdate() {
    engine::Rigidbody* body = rigid.get();
    carphysics::CarPhysics::Wheels wheels;
    // Without a body or a usable set of wheels the step is skipped and the read-outs keep their
    // last values.
    if (!body || !carphysics::CarPhysics::CollectWheels(wheelColliders, wheels)) return;
    // The limits apply to this copy only; the public inputs stay as they were written.
    const carphysics::CarInputs in{engine::Mathf::Clamp01(throttleInput), engine::Mathf::Clamp01(brakeInput),
                                   engine::Mathf::Clamp(steerInput, -1.0f, 1.0f),
                                   engine::Mathf::Clamp01(handbrakeInput)};
    // Control is passed on rather than tested here, so Step also runs for a car that is still
    // waiting.
    physics_.Step(*body, wheels, car, in, controllable, engine::Time::deltaTime(), state_);
    currentGear = state_.currentGear;
    engineRPM = state_.engineRPM;
    reversing = state_.reversing;
    slipAngle = state_.slipAngle;
    currentSteerAngle = state_.currentSteerAngle;
}

// ---- every frame ----

void Car_Controller::Update() {
    // The whole velocity counts, sideways and vertical too: 20 m/s reads 45 in MPH (44.74 rounded)
    // and 72 in KPH.
    if (const engine::Rigidbody* body = rigid.get())
        currentSpeed = std::fabs(engine::Mathf::Round(body->velocity().magnitude() * SpeedFactor()));
    drifting = state_.drifting;
    if (auto* drift = GetComponent<DriftFlagReceiver>()) drift->SetDrifting(drifting);
    WheelEffects();
    WheelPoses();
    EngineSound();
    if (auto* lights = brakelightGroup.get()) {
        // The brake input doubles as reverse throttle, so it does not light the lamps while
        // reversing; the handbrake does in either direction.
        const bool on = (brakeInput > 0 && !reversing) || handbrakeInput > 0;
        if (lights->activeSelf() != on) lights->SetActive(on);
    }
}

void Car_Controller::WheelEffects() {
    for (size_t i = 0; i < wheelColliders.size() && i < wheelsComponent.size(); ++i) {
        const engine::WheelCollider* wc = wheelColliders[i].get();
        Wheels* w = wheelsComponent[i].get();
        if (!wc || !w) continue;
        // A fresh hit for each wheel keeps one wheel's slip from carrying over to the next.
        engine::WheelHit hit;
        wc->GetGroundHit(hit);
        // Either slip is enough, in either direction: with limits 0.4 and 0.3, a forward slip of
        // -0.5 emits even at no sideways slip.
        w->shouldEmit = std::fabs(hit.forwardSlip) >= forwardSlipLimit ||
                        std::fabs(hit.sidewaysSlip) >= sidewaysSlipLimit;
    }
}

void Car_Controller::WheelPoses() {
    for (size_t i = 0; i < wheelColliders.size(); ++i) {
        const engine::WheelCollider* wc = wheelColliders[i].get();
        engine::Transform* visual = i < wheelTransforms.size() ? wheelTransforms[i].get() : nullptr;
        if (!wc) continue;
        engine::Vector3 p;
        engine::Quaternion q;
        wc->GetWorldPose(p, q);
        if (visual) visual->SetPositionAndRotation(p, q);
        // The hub (the calliper) goes with the wheel and its steering, without the spin.
        if (engine::Transform* hub = i < wheelHubs.size() ? wheelHubs[i].get() : nullptr)
            hub->SetPositionAndRotation(
                p, wc->transform()->rotation() * engine::Quaternion::Euler(0, wc->steerAngle, 0));
    }
}

void Car_Controller::EngineSound() {
    engine::AudioSource* source = engineAudioSource.get();
    if (!source) return;
    // The synthesised loop is pitched by revs, so the car sounds its gear changes.
    const float pitch = engine::Mathf::Clamp(engineRPM / engine::SoundSynth::kEngineLoopRpm, 0.3f, 3.0f);
    // The steps are per frame: pitch going from 1 to 1.5 takes about five frames, and volume from
    // 0.55 at no throttle to 1 at full takes about nine.
    source->SetPitch(engine::Mathf::MoveTowards(source->pitch(), pitch, 0.1f));
    source->SetVolume(engine::Mathf::MoveTowards(source->volume(), 0.55f + 0.45f * throttleInput, 0.05f));
}

// ---- collisions ----

void Car_Controller::OnCollisionEnter(const engine::Collision& collision) {
    // The empty checks protect the random pick and contacts.front() below.
    if (collision.relativeVelocity.magnitude() < 5 || crashSounds.empty() || collision.contacts.empty())
        return;
    auto* player = scene()->FindObjectOfType<VehicleClipPlayer>();
    if (!player) return;
    // Loudness follows the car's own displayed speed, not the force of the hit: 45 gives (45 - 5)
    // / 95, about 0.42.
    const float volume = engine::Mathf::InverseLerp(5, 100, currentSpeed);
    const auto& clip =
        crashSounds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(crashSounds.size())))];
    player->PlayClip(clip, collision.contacts.front().point, volume, 2);
}
