/*
 * Rides a motorbike by splitting the work between frames and physics steps. Start prepares the
 * body, wheels, gear table and sounds; Update then shifts gears, flags slipping wheels and
 * refreshes currentSpeed, while FixedUpdate turns the inputs into torques and forces, caps the
 * speed and leans the chassis. The two sides meet in shared fields: the physics step works with
 * the rounded currentSpeed of the last frame, and with velocityDir, which it stores at its own end
 * for the next step. Ride sets speedLimit before SpeedLimiter enforces it, so that order matters.
 */
#include "vehicle/Motorbike_Controller.h"

#include <cmath>

#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/RacerProximity.h"
#include "vehicle/VehicleHooks.h"

using engine::ForceMode;
using engine::Quaternion;
using engine::Vector3;
using engine::Mathf::Clamp;
using engine::Mathf::Lerp;

ENGINE_REGISTER_COMPONENT(Motorbike_Controller)

namespace {

// The hook is found by dynamic cast over the components, so it may be a plain interface that a
// component also implements.
template <class Hook>
bool HasComponentOf(const engine::GameObject& go) {
    for (const auto& c : go.components())
        if (dynamic_cast<const Hook*>(c.get())) return true;
    return false;
}

template <class Hook>
bool SceneHasComponentOf(const engine::Scene& scene) {
    for (engine::Component* c : scene.behaviours())
        if (dynamic_cast<const Hook*>(c)) return true;
    return false;
}

}  // namespace

// The cached proximity and replay pointers are left out here, as they are looked up again at run
// time.
void Motorbike_Controller::Reflect(engine::Reflector& r) {
    using engine::Field;
    Field(r, "_speedUnit", _speedUnit);
    Field(r, "frontWheelTransform", frontWheelTransform);
    Field(r, "rearWheelTransform", rearWheelTransform);
    Field(r, "wheeltransformList", wheeltransformList);
    Field(r, "frontWheelCollider", frontWheelCollider);
    Field(r, "rearWheelCollider", rearWheelCollider);
    Field(r, "wheelcolliderList", wheelcolliderList);
    Field(r, "wheelsComponent", wheelsComponent);
    Field(r, "forwardSlipLimit", forwardSlipLimit);
    Field(r, "sidewaySlipLimit", sidewaySlipLimit);
    Field(r, "engineTorque", engineTorque);
    Field(r, "brakeTorque", brakeTorque);
    Field(r, "maxSteerAngle", maxSteerAngle);
    Field(r, "topSpeed", topSpeed);
    Field(r, "boost", boost);
    Field(r, "currentSpeed", currentSpeed);
    Field(r, "currentSteerAngle", currentSteerAngle);
    Field(r, "brakeForce", brakeForce);
    Field(r, "numberOfGears", numberOfGears);
    Field(r, "currentGear", currentGear);
    Field(r, "gearSpeeds", gearSpeeds);
    Field(r, "rigid", rigid);
    Field(r, "centerOfMass", centerOfMass);
    Field(r, "downforce", downforce);
    Field(r, "leanAmount", leanAmount);
    Field(r, "maxLeanAngle", maxLeanAngle);
    Field(r, "leanDamping", leanDamping);
    Field(r, "steerHelper", steerHelper);
    Field(r, "traction", traction);
    Field(r, "lean", lean);
    Field(r, "engineAudioSource", engineAudioSource);
    Field(r, "nitroAudioSource", nitroAudioSource);
    Field(r, "engineSound", engineSound);
    Field(r, "nitroSound", nitroSound);
    Field(r, "crashSounds", crashSounds);
    Field(r, "controllable", controllable);
    Field(r, "reversing", reversing);
    Field(r, "enableSlipstream", enableSlipstream);
    Field(r, "enableNitro", enableNitro);
    Field(r, "usingNitro", usingNitro);
    Field(r, "chassis", chassis);
    Field(r, "handlebars", handlebars);
    Field(r, "brakelightGroup", brakelightGroup);
    Field(r, "speedLimit", speedLimit);
    Field(r, "velocityDir", velocityDir);
    Field(r, "currentRotation", currentRotation);
    Field(r, "topspeedCache", topspeedCache);
    Field(r, "slipstreamRayHeight", slipstreamRayHeight);
    Field(r, "slipstreamRayLength", slipstreamRayLength);
    Field(r, "slipstreamStrength", slipstreamStrength);
    Field(r, "nitroStrength", nitroStrength);
    Field(r, "nitroRegenerationRate", nitroRegenerationRate);
    Field(r, "nitroDepletionRate", nitroDepletionRate);
    Field(r, "nitroCapacity", nitroCapacity);
    Field(r, "nitroAddedSpeed", nitroAddedSpeed);
    Field(r, "nitroTopSpeed", nitroTopSpeed);
    Field(r, "nitroGroup", nitroGroup);
    Field(r, "motorInput", motorInput);
    Field(r, "brakeInput", brakeInput);
    Field(r, "steerInput", steerInput);
}

// ---- set-up ----

void Motorbike_Controller::Start() {
    SetupRigidbody();
    SetupWheels();
    SetupGears();
    SetupAudio();
    SetupMisc();
}

void Motorbike_Controller::SetupRigidbody() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    // The body may sit on a parent object. If there is none, rigid stays empty and the physics
    // steps that need it return early.
    if (!body) body = GetComponentInParent<engine::Rigidbody>();
    rigid = body;
    if (!body) return;
    body->SetCenterOfMass(centerOfMass);
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationZ);
    body->SetDrag(kBodyDrag);
    body->SetAngularDrag(kBodyAngularDrag);
    body->SetMaxAngularVelocity(kMaxAngularVelocity);
}

void Motorbike_Controller::SetupWheels() {
    wheeltransformList.clear();
    wheelcolliderList.clear();
    for (auto [visual, collider] : {std::pair{frontWheelTransform, frontWheelCollider},
                                    std::pair{rearWheelTransform, rearWheelCollider}}) {
        // An empty reference is still added, so in the lists cleared above index 0 is the front
        // wheel and index 1 the rear.
        wheeltransformList.push_back(visual);
        wheelcolliderList.push_back(collider);
        Wheels* w = collider ? collider->GetComponent<Wheels>() : nullptr;
        wheelsComponent.push_back(w);
    }
    for (auto& w : wheelsComponent)
        if (Wheels* wheel = w.get()) wheel->SetupWheelCollider(kWheelMass, kWheelSpring, kWheelDamper);
}

// Spaces the gears evenly from zero. With a top speed of 150 and 6 gears the entries are 0, 25,
// 50, 75, 100 and 125, and the last is then replaced by 150 + 60 = 210. A count of zero or less
// gives an empty table, which ShiftGears and EngineSound allow for.
void Motorbike_Controller::SetupGears() {
    int n = numberOfGears > 0 ? numberOfGears : 0;
    gearSpeeds.assign(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i)
        gearSpeeds[static_cast<size_t>(i)] =
            topSpeed * static_cast<float>(i) / static_cast<float>(numberOfGears);
    if (n > 0) gearSpeeds.back() = topSpeed + kTopGearCeiling;
    currentGear = 1;
}

void Motorbike_Controller::SetupAudio() {
    // A run nobody hears plays no engine.
    if (auto* source = engineAudioSource.get(); source && engine::Application::hasPresentation()) {
        source->clip = engineSound;
        source->loop = true;
        source->spatialBlend = 1;
        source->minDistance = kSoundMinDistance;
        source->Play();
    }
    if (auto* source = nitroAudioSource.get()) {
        source->clip = nitroSound;
        source->loop = true;
        source->spatialBlend = 1;
        source->minDistance = kSoundMinDistance;
        // The loop is prepared but silent; Nitro starts it on the first burning step.
        source->Stop();
    }
}

void Motorbike_Controller::SetupMisc() {
    // Nitro overwrites topSpeed while it burns and restores it from this copy, so the copy has to
    // be taken before any riding.
    topspeedCache = topSpeed;
    speedLimit = topSpeed;
    nitroTopSpeed = topSpeed + nitroAddedSpeed;
    if (auto* lights = brakelightGroup.get()) lights->SetActive(false);
    if (auto* group = nitroGroup.get()) {
        group->SetActive(true);
        // The group stays active with its continuous emission off, so flames appear only when
        // Nitro emits particles by hand.
        for (engine::Transform* child : group->transform()->children())
            if (auto* ps = child->gameObject()->GetComponent<engine::ParticleSystem>())
                ps->emission.enabled = false;
    }
    // A scene with a start gate holds the bike still until something sets controllable again.
    if (controllable && SceneHasComponentOf<RaceStartGate>(*scene())) controllable = false;

    // The replay, if the scene has one, sets every chassis pose while it plays; remember it so the
    // lean step need not search the scene each physics step. The scene lists its playback sources
    // once for every bike (each bike casting every component of the scene made the field's set-up
    // grow with its square).
    std::vector<engine::Component*> sources;
    scene()->FindComponentsOfType<ChassisPlaybackSource>(sources, true);
    for (engine::Component* c : sources) {
        // A playback source on this bike's own root is passed over here; ChassisPlayedBack looks
        // for one on the bike's object itself. The first source found elsewhere is the one kept.
        if (c->gameObject()->transform()->root() == transform()->root()) continue;
        replaySource_ = c;
        replayPlayback_ = dynamic_cast<ChassisPlaybackSource*>(c);
        break;
    }
}

// ---- every frame ----

void Motorbike_Controller::Update() {
    // Gears and engine sound use the speed stored at the end of the previous frame, since
    // currentSpeed is refreshed last.
    ShiftGears();
    WheelSpin();
    // The drawn wheels and bars are only ever seen.
    if (engine::Application::hasPresentation()) WheelAllignment(engine::Time::deltaTime(), true);
    currentSpeed = CalculateSpeed();
}

float Motorbike_Controller::CalculateSpeed() {
    const engine::Rigidbody* body = rigid.get();
    // The full velocity counts, sideways and vertical motion included. At 10 m/s in MPH this gives
    // 22.37, stored as 22.
    float speed = body ? body->velocity().magnitude() * SpeedFactor() : 0.0f;
    currentSpeed = engine::Mathf::Round(speed);
    return std::fabs(currentSpeed);
}

void Motorbike_Controller::ShiftGears() {
    const int gears = static_cast<int>(gearSpeeds.size());
    // Going up also needs the rear wheel to turn forwards, so a bike rolling backwards does not
    // climb through the gears. At most one gear is gained per call, so a sudden jump in speed
    // takes several frames to catch up.
    const engine::WheelCollider* rear = rearWheelCollider.get();
    // The last entry is a ceiling the limited speed never reaches; stopping there keeps the index
    // inside the table even if a speed beyond it ever shows up.
    if (currentGear >= 0 && currentGear < gears - 1 &&
        currentSpeed >= gearSpeeds[static_cast<size_t>(currentGear)] && rear && rear->rpm() > 0)
        ++currentGear;
    // Gear g is left downwards below entry g - 1, the same entry that led up into it. With the
    // table 0, 25, 50 and so on, gear 1 becomes 2 at 25 and 2 becomes 1 below 25, so a shift up is
    // never undone in the same call.
    if (currentGear >= 1 && currentGear <= gears &&
        currentSpeed < gearSpeeds[static_cast<size_t>(currentGear - 1)])
        --currentGear;
    EngineSound();
}

void Motorbike_Controller::EngineSound() {
    engine::AudioSource* source = engineAudioSource.get();
    if (!source || !engine::Application::hasPresentation()) return;
    float gearTop = (currentGear >= 0 && currentGear < static_cast<int>(gearSpeeds.size()))
                        ? gearSpeeds[static_cast<size_t>(currentGear)]
                        : 0.0f;
    // The pitch climbs from 1 towards 2 within a gear and falls back on a shift: in gear 1 with an
    // entry of 25, a speed of 24 aims for 1.96, and at 25 in gear 2 with an entry of 50 the aim is
    // 1.5. A zero entry gives 1 and avoids the division.
    float targetPitch = gearTop > 0 ? currentSpeed / gearTop + 1 : 1;
    source->SetPitch(engine::Mathf::MoveTowards(source->pitch(), targetPitch, kEnginePitchStep));
    source->SetVolume(engine::Mathf::MoveTowards(source->volume(), std::fabs(motorInput) + kEngineIdleVolume,
                                                 kEngineVolumeStep));
}

void Motorbike_Controller::WheelSpin() {
    auto* drift = GetComponent<DriftFlagReceiver>();
    for (size_t i = 0; i < wheelcolliderList.size() && i < wheelsComponent.size(); ++i) {
        const engine::WheelCollider* wc = wheelcolliderList[i].get();
        if (!wc) continue;
        engine::WheelHit hit;
        wc->GetGroundHit(hit);
        // Either kind of slip is enough to set the flag, and it is written every frame, so it
        // clears as soon as both fall under their limits.
        if (Wheels* w = wheelsComponent[i].get())
            w->shouldEmit = std::fabs(hit.forwardSlip) >= forwardSlipLimit ||
                            std::fabs(hit.sidewaysSlip) >= sidewaySlipLimit;
        if (drift) drift->SetDrifting(std::fabs(hit.sidewaysSlip) >= kDriftSlip);
    }
}

void Motorbike_Controller::WheelAllignment(float dt, bool spin) {
    const engine::WheelCollider* front = frontWheelCollider.get();
    const engine::WheelCollider* rear = rearWheelCollider.get();
    // The wheels turn once a frame by the frame's time at the colliders' rate; the physics step
    // only keeps the steering lined up (turning them there too spun them at twice the rate).
    if (spin) {
        // Revolutions per minute become degrees for this frame: 600 rpm is 10 turns or 3600
        // degrees a second, so 72 degrees in 0.02 s.
        if (engine::Transform* visual = frontWheelTransform.get(); visual && front)
            visual->Rotate(Vector3{front->rpm() / 60.0f * 360.0f * dt, 0, 0}, engine::Space::Self);
        if (engine::Transform* visual = rearWheelTransform.get(); visual && rear)
            visual->Rotate(Vector3{rear->rpm() / 60.0f * 360.0f * dt, 0, 0}, engine::Space::Self);
    }
    if (engine::Transform* visual = frontWheelTransform.get(); visual && front) {
        Vector3 e = visual->localEulerAngles();
        // Only the yaw is replaced, so the rolling angle survives. If the angles read back with z
        // at 180, a steering angle of 20 gives a yaw of -160, which is 20 less the same half turn.
        visual->SetLocalEulerAngles({e.x, front->steerAngle - e.z, e.z});
    }
    // The bars turn in the leaning frame when there is one, so they lean with the bike (the wheel
    // collider's object stays upright).
    if (engine::Transform* bars = handlebars.get(); bars && front) {
        const engine::Transform* frame = chassis ? chassis.get() : front->transform();
        // The rotation is built afresh from the frame each time, so the steering never accumulates
        // on the bars.
        bars->SetRotation(frame->rotation() * Quaternion::AngleAxis(front->steerAngle, Vector3::up()));
    }
}

// ---- every physics step ----

void Motorbike_Controller::FixedUpdate() {
    Ride();
    SpeedLimiter();
    if (engine::Application::hasPresentation()) WheelAllignment(engine::Time::deltaTime(), false);
    ApplyDownforce();
    // The lean comes after the riding forces and also runs while the bike is not controllable, as
    // do the limiter and the downforce.
    LeanChassis();
    if (const engine::Rigidbody* body = rigid.get())
        velocityDir = transform()->InverseTransformDirection(body->velocity());
}

void Motorbike_Controller::Ride() {
    // Returning here writes nothing: the torques, steering angle and speed limit of the last
    // ridden step stay as they were.
    if (!controllable) return;
    engine::WheelCollider* front = frontWheelCollider.get();
    engine::WheelCollider* rear = rearWheelCollider.get();
    engine::Rigidbody* body = rigid.get();
    if (!front || !rear || !body) return;

    // The reversing flag is the one decided at the end of the previous step. Above the limit the
    // torque is not touched here, because SpeedLimiter sets it to zero later in the same step.
    if (currentSpeed <= speedLimit)
        rear->motorTorque = reversing ? -(engineTorque * brakeInput) : engineTorque * motorInput;

    // This is the range available at the current speed, not the angle applied. At 75 with a top
    // speed of 150 the fraction is 75 / 450, so 30 degrees shrink to 27.5, and half steering then
    // gives 13.75.
    currentSteerAngle = Lerp(maxSteerAngle, maxSteerAngle * kFastSteerShare,
                             topSpeed > 0 ? currentSpeed / (topSpeed * kSteerFadeSpeeds) : 0.0f);
    front->steerAngle = Clamp(currentSteerAngle * steerInput, -maxSteerAngle, maxSteerAngle);

    // Brake must follow the throttle torque set above, since it zeroes that torque while braking.
    // It and the two calls after it use the wheels and body unchecked, relying on the null test at
    // the top.
    Brake();
    SteerHelper();
    Traction();

    // The brake input slows the bike until its forward speed is nearly gone, then becomes a
    // reverse throttle from the next step on. Rolling backwards keeps the forward speed below the
    // threshold, so reversing lasts until the brake is released.
    if (brakeInput > 0 && velocityDir.z <= kStandingSpeed) {
        reversing = true;
        speedLimit = kReverseSpeedLimit;
    } else {
        reversing = false;
        speedLimit = topSpeed;
    }

    if (currentSpeed < speedLimit && motorInput > 0)
        body->AddForce(transform()->forward() * boost, ForceMode::Force);
    if (enableSlipstream) Slipstream();
    // Nitro changes topSpeed after speedLimit has been taken from it, so the raised or restored
    // limit applies from the next step.
    if (enableNitro) Nitro();
}

void Motorbike_Controller::SpeedLimiter() {
    engine::Rigidbody* body = rigid.get();
    if (!body || currentSpeed <= speedLimit) return;
    // The direction is kept and only the length is cut: a limit of 150 in MPH becomes about 67
    // m/s. The test uses the rounded speed, so a fraction over the limit, such as 150.4, is let
    // through.
    body->SetVelocity(body->velocity().normalized() * (speedLimit / SpeedFactor()));
    if (auto* rear = rearWheelCollider.get()) rear->motorTorque = 0;
}

void Motorbike_Controller::Brake() {
    engine::WheelCollider* front = frontWheelCollider.get();
    engine::WheelCollider* rear = rearWheelCollider.get();
    engine::Rigidbody* body = rigid.get();
    if (!reversing && brakeInput > 0) {
        // This force does not scale with the input, so the lightest touch applies all of
        // brakeForce; only the wheel torque is proportional. It acts on the body directly and so
        // does not depend on the tyres' grip.
        body->AddForce(-transform()->forward() * brakeForce, ForceMode::Force);
        rear->brakeTorque = brakeInput * brakeTorque;
        rear->motorTorque = 0;
    } else {
        // This branch also serves reversing, where the brake input is the throttle and a brake
        // torque would fight the motor.
        rear->brakeTorque = 0;
        front->brakeTorque = 0;
    }
    // The drag has constant strength, so the minimum speed keeps it from pushing a nearly still
    // bike back and forth.
    if (motorInput == 0 && brakeInput == 0 && body->velocity().magnitude() > kCoastingMinSpeed) {
        Vector3 along = velocityDir.z >= kStandingSpeed ? -transform()->forward() : transform()->forward();
        body->AddForce(along * kCoastingDrag, ForceMode::Force);
    }
    // The lights show whenever the rider asks for the brake, reversing included: a bike backing
    // up shows its lights too.
    if (auto* lights = brakelightGroup.get()) {
        bool on = brakeInput > 0;
        // SetActive is called only when the state changes, not in every step.
        if (lights->activeSelf() != on) lights->SetActive(on);
    }
}

// Turns the velocity along with part of the bike's yaw, so that the path follows the nose instead
// of sliding straight on.
void Motorbike_Controller::SteerHelper() {
    for (const auto& ref : {frontWheelCollider, rearWheelCollider}) {
        engine::WheelHit hit;
        ref->GetGroundHit(hit);
        // A zero normal means the wheel has no ground contact, and one such wheel is enough to
        // stop. The remembered yaw then stays old; if the bike lands turned by 10 degrees or more,
        // the first grounded step only stores the new yaw.
        if (hit.normal == Vector3{}) return;
    }
    float yaw = transform()->rotation().eulerYaw();
    if (std::fabs(currentRotation - yaw) < kSteerHelperMaxYawStep) {
        // With steerHelper at 0.5, a yaw going from 90 to 92 degrees turns the velocity by 1
        // degree and leaves its length alone.
        Quaternion turn = Quaternion::AngleAxis((yaw - currentRotation) * steerHelper, Vector3::up());
        rigid->SetVelocity(turn * rigid->velocity());
    }
    currentRotation = yaw;
}

void Motorbike_Controller::Traction() {
    engine::WheelCollider* rear = rearWheelCollider.get();
    // The curve is read, changed and written back as a whole, so its other values are kept. A
    // traction of 0.5 gives a stiffness of 1.5.
    engine::WheelFrictionCurve curve = rear->sidewaysFriction;
    curve.stiffness = traction + 1;
    rear->sidewaysFriction = curve;
}

void Motorbike_Controller::Slipstream() {
    // The pull needs speed and throttle whatever the ray finds, and a racer close enough to be hit;
    // testing those first spares most bikes their ray cast in most steps.
    if (!(currentSpeed > kSlipstreamMinSpeed && motorInput > 0)) return;
    if (!RacerWithinReach()) return;
    Vector3 origin = transform()->position() + Vector3::up() * slipstreamRayHeight;
    // Nor can the ray meet a racer whose root is further from it than a racer's colliders reach.
    RacerProximity* racers = Proximity();
    // This test is narrower than the one before: with a 20 m ray and a reach of 5 m, a racer 15 m
    // to the side passes the 25 m radius but is too far from the ray to be hit.
    if (!racers || !racers->AnyRacerNearSegment(origin, origin + transform()->forward() * slipstreamRayLength,
                                                kRacerReach, transform()->root()))
        return;
    engine::RaycastHit hit;
    // Our own colliders are left out: a ray that met the front of this bike would take it for a
    // racer ahead.
    if (!engine::Physics::Raycast(origin, transform()->forward(), hit, slipstreamRayLength,
                                  engine::Physics::DefaultRaycastLayers, transform()->root()->gameObject()))
        return;
    const engine::GameObject* other = hit.gameObject();
    if (!other) return;
    const int ignoreLayer = engine::Layers::NameToLayer("IgnoreCollision");
    if (other->layer == ignoreLayer) return;
    // The ray may hit a collider deep inside the other vehicle, so the racer component is looked
    // for on the root, while the layer test above concerns the hit object itself.
    if (!HasComponentOf<SlipstreamRacer>(*other->transform()->root()->gameObject())) return;
    rigid->AddForce(transform()->forward() * slipstreamStrength, ForceMode::Acceleration);
}

RacerProximity* Motorbike_Controller::Proximity() {
    // The lookup is repeated only when the scene changes. The result can be null, and both callers
    // check for it.
    if (proximityScene_ != scene()) {
        proximityScene_ = scene();
        proximity_ = proximityScene_ ? proximityScene_->GetSystem<RacerProximity>() : nullptr;
    }
    return proximity_;
}

bool Motorbike_Controller::RacerWithinReach() {
    // The scene gathers where the racers are once a step for every bike that asks.
    RacerProximity* racers = Proximity();
    // The ray length and a racer's reach are added because positions are measured at the roots: 20
    // + 5 gives 25 m. The bike's own root is passed along so that it does not find itself.
    return racers && racers->AnyRacerWithin(transform()->position(), slipstreamRayLength + kRacerReach,
                                            transform()->root());
}

void Motorbike_Controller::Nitro() {
    const float dt = engine::Time::deltaTime();
    engine::AudioSource* source = nitroAudioSource.get();
    // Burning needs the switch, some charge and an open throttle. A full charge of 1 at 0.25 per
    // second lasts 4 seconds; refilling it at 0.1 per second takes 10.
    if (usingNitro && nitroCapacity > 0 && motorInput > 0) {
        topSpeed = nitroTopSpeed;
        nitroCapacity = engine::Mathf::MoveTowards(nitroCapacity, 0, nitroDepletionRate * dt);
        rigid->AddForce(transform()->forward() * nitroStrength, ForceMode::Acceleration);
        // The hiss and the flames are only ever heard or seen.
        if (!engine::Application::hasPresentation()) return;
        if (source) {
            if (!source->isPlaying()) source->Play();
            source->SetVolume(Lerp(source->volume(), 1.0f, kNitroSoundRate * dt));
            source->SetPitch(Lerp(source->pitch(), kNitroPitch, kNitroSoundRate * dt));
        }
        if (engine::GameObject* group = nitroGroup.get())
            for (engine::Transform* child : group->transform()->children())
                if (auto* ps = child->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Emit(1);
        // The burning step ends here, so the fade-out, the restored top speed and the recharge
        // below belong only to steps without a burn.
        return;
    }
    if (source && engine::Application::hasPresentation()) {
        source->SetVolume(Lerp(source->volume(), 0.0f, kNitroSoundRate * dt));
        source->SetPitch(Lerp(source->pitch(), 1.0f, kNitroSoundRate * dt));
    }
    // This runs in every step without a burn, so with nitro enabled a topSpeed set elsewhere does
    // not last unless topspeedCache changes too.
    topSpeed = topspeedCache;
    // The charge refills only once the switch is released; holding it with an empty charge or a
    // closed throttle gains nothing.
    if (usingNitro) return;
    if (nitroRegenerationRate > 0)
        nitroCapacity = engine::Mathf::MoveTowards(nitroCapacity, 1, nitroRegenerationRate * dt);
}

void Motorbike_Controller::ApplyDownforce() {
    engine::Rigidbody* body = rigid.get();
    if (!body) return;
    // The push follows the bike's own down axis and grows with speed: at 100 N per m/s, a bike at
    // 30 m/s is pressed down with 3000 N.
    body->AddForce(-transform()->up() * downforce * body->velocity().magnitude(), ForceMode::Force);
}

bool Motorbike_Controller::ChassisPlayedBack() const {
    const engine::GameObject& racer = *gameObject();
    if (replayPlayback_ && replaySource_.get() && replayPlayback_->PlaysBackChassis(racer)) return true;
    // This source is looked up on every call, so one added to the bike after set-up is noticed.
    if (auto* ghost = GetComponent<ChassisPlaybackSource>())
        if (ghost->PlaysBackChassis(racer)) return true;
    return false;
}

void Motorbike_Controller::LeanChassis() {
    engine::Transform* body = chassis.get();
    engine::Rigidbody* rb = rigid.get();
    // While a playback poses the chassis, writing a lean here would overwrite it. The roll and
    // centre of mass corrections below are skipped as well.
    if (!body || !rb || ChassisPlayedBack()) return;
    engine::Transform* self = transform();
    Vector3 localVelocity = self->InverseTransformDirection(rb->velocity());
    Vector3 localAngular = self->InverseTransformDirection(rb->angularVelocity());
    // The sign flips with the direction of travel, so the same yaw rate leans the bike the other
    // way when it rolls backwards.
    float s = localVelocity.z > 0 ? -1.0f : 1.0f;
    float target = leanAmount * s * localAngular.y;
    // The lean closes part of the gap in each step. Riding forwards at a yaw rate of 0.5 rad/s the
    // target is 60 * -1 * 0.5 = -30 degrees; with a 0.02 s step and a damping of 2.5 the first
    // step covers 5 percent of it, -1.5 degrees.
    lean = Lerp(lean, target, engine::Time::deltaTime() * leanDamping);
    lean = Clamp(lean, -maxLeanAngle, maxLeanAngle);
    body->SetLocalEulerAngles({0, body->localRotation().eulerYaw(), lean});
    Vector3 e = self->eulerAngles();
    // The lean belongs to the chassis alone, so roll that has reached the bike itself is removed,
    // keeping pitch and yaw.
    if (e.z != 0) self->SetEulerAngles({e.x, e.y, 0});
    // Set-up gives the body the unscaled centre of mass; this applies the bike's scale and follows
    // later changes to either value, writing only when the result differs.
    Vector3 com = Vector3::Scale(centerOfMass, self->localScale());
    if (!(rb->centerOfMass() == com)) rb->SetCenterOfMass(com);
}

// ---- collisions ----

void Motorbike_Controller::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.relativeVelocity.magnitude() < kCrashMinImpact) return;
    // The impact decides whether there is a sound, but the loudness comes from this bike's own
    // speed: at 24 it is (24 - 5) / 95 = 0.2.
    float volume = engine::Mathf::InverseLerp(kCrashQuietSpeed, kCrashLoudSpeed, currentSpeed);
    // An empty list has to stop here, as the random index below needs at least one clip.
    if (crashSounds.empty()) return;
    auto* player = scene()->FindObjectOfType<VehicleClipPlayer>();
    if (!player) return;
    for (const auto& contact : collision.contacts) {
        // Each contact point draws its own clip, so one crash can play several sounds at once. The
        // index relies on Range leaving out its upper bound.
        const auto& clip =
            crashSounds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(crashSounds.size())))];
        player->PlayClip(clip, contact.point, volume, kCrashMinDistance);
    }
}
