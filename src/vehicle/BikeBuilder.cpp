/*
 * Builds complete motorbikes in code and registers them, with their trail and smoke effects, as
 * named templates. BikeVariants holds the figures for each bike; BuildMotorbike turns one of them
 * into physics, model, rider, sound and controller under a given root. The parts are made in order
 * of need: wheels and model first, then the components that hold references to them. The
 * registration at the end runs during static initialisation, and the wheels later load the skid
 * and dust templates by the same name constants.
 */
#include "vehicle/BikeBuilder.h"

#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"
#include "platform/render/TrailRenderer.h"
#include "vehicle/BikeRig.h"
#include "vehicle/IKRacer.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/RiderModel.h"
#include "vehicle/RiderMotion.h"
#include "vehicle/SkidMarks.h"
#include "vehicle/VehicleParts.h"
#include "vehicle/Wheels.h"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using vehicle_parts::Child;

namespace {

// Wheel geometry shared by every bike: wheelbase 1.4 m, tyres of 0.33 m radius, 0.2 m of travel.
constexpr float kWheelRadius = 0.33f;
constexpr float kHalfWheelbase = 0.7f;
constexpr float kMountHeight = 0.5f;
constexpr float kSuspensionTravel = 0.2f;

// Makes a new material on each call, so a colour set on one effect doesn't tint another.
std::shared_ptr<engine::Material> ParticleMaterial(Color c, const char* shader = "Particles/Alpha Blended") {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find(shader));
    m->SetColor(c);
    return m;
}

// The sign of z decides the end of the bike: 0.7 is the front axle and -0.7 the rear, which gives
// the 1.4 m wheelbase. The returned object carries the WheelCollider that BuildMotorbike fetches
// for the rig and the controller.
GameObject* PhysicsWheel(GameObject& root, const std::string& name, float z, const BikeVariant& v) {
    engine::WheelCollider* wc =
        vehicle_parts::AddWheel(root, name, {0, kMountHeight, z}, kWheelRadius, kSuspensionTravel,
                                {v.forwardGrip, v.sidewaysGrip, 0.75f});
    wc->forceAppPointDistance = 0;
    GameObject* go = wc->gameObject();
    auto* trail = go->AddComponent<SkidMarks>();
    // The marks component reads its own wheel, so each wheel leaves its trail separately.
    trail->CorrespondingCollider = wc;
    trail->skidTemplate = engine::Resources::LoadTemplate(kSkidTrailTemplate);
    trail->roadFX = engine::Resources::LoadTemplate(kRoadDustTemplate);
    return go;
}

GameObject* Flame(GameObject& group, const std::string& name, Vector3 at) {
    // Pointing backwards, out of the exhaust.
    GameObject* go = Child(group, name, at, Quaternion::Euler(0, 180, 0));
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->startLifetime = 0.15f;
    // At speed 6 for 0.15 s a particle gets about 0.9 m from the exhaust, which keeps the flame
    // short.
    ps->startSpeed = 6;
    ps->startSize = 0.18f;
    ps->shapeAngle = 6;
    ps->shapeRadius = 0.03f;
    ps->maxParticles = 60;
    ps->startColor = Color{0.4f, 0.6f, 1.0f, 1.0f};
    // Turns from blue to orange and reaches alpha 0, so particles fade out instead of vanishing at
    // the end of their life.
    ps->colorOverLifetimeEnd = Color{1.0f, 0.4f, 0.1f, 0.0f};
    ps->sizeOverLifetime = {1.0f, 0.3f};
    ps->material = ParticleMaterial(Color::white(), "Particles/Additive");
    return go;
}

void BuildTrail(GameObject& root, Color c, float width) {
    auto* trail = root.AddComponent<engine::TrailRenderer>();
    trail->time = 4;
    trail->startWidth = width;
    trail->endWidth = width;
    trail->startColor = c;
    // Same colour with alpha 0, so the old end of the trail fades without shifting towards black.
    trail->endColor = Color{c.r, c.g, c.b, 0};
    trail->minVertexDistance = 0.5f;
    trail->castShadows = false;
    trail->receiveShadows = false;
    // The material stays white so that the trail's own colours decide the look; the skid and dust
    // templates differ only in the colour and width passed in.
    trail->SetSharedMaterial(ParticleMaterial(Color::white()));
}

void BuildPuffs(GameObject& root, Color start, float size, float lifetime) {
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->startLifetime = lifetime;
    ps->startSpeed = 1.0f;
    ps->startSize = size;
    ps->shapeAngle = 60;
    // Negative gravity makes the puffs drift gently upwards.
    ps->gravityModifier = -0.02f;
    ps->maxParticles = 200;
    ps->startColor = start;
    // White at the start leaves startColor as given; only the alpha changes over the lifetime,
    // down to 0.
    ps->colorOverLifetimeStart = Color::white();
    ps->colorOverLifetimeEnd = Color{1, 1, 1, 0};
    ps->sizeOverLifetime = {0.6f, 2.0f};
    ps->material = ParticleMaterial(Color::white());
    // Looking up keeps the puffs rising off the ground.
    root.transform()->SetLocalRotation(Quaternion::Euler(-90, 0, 0));
}

}  // namespace

// The list is built on the first call, so the static registration below can use it without
// depending on initialisation order. It never changes afterwards, which keeps references and
// pointers into it valid.
const std::vector<BikeVariant>& BikeVariants() {
    static const std::vector<BikeVariant> variants = [] {
        std::vector<BikeVariant> v;
        // Every controller default: the reference bike.
        v.push_back(
            {"Strada", Color{0.78f, 0.08f, 0.08f, 1}, Color{0.95f, 0.95f, 0.95f, 1}, BikeStyle::Street});
        BikeVariant falco{"Falco", Color{0.1f, 0.3f, 0.85f, 1}, Color{0.95f, 0.8f, 0.1f, 1},
                          BikeStyle::Sport};
        // Only the fields that differ from the defaults are set; grip and steerHelper, for
        // example, keep theirs on this bike.
        falco.topSpeed = 170;
        falco.engineTorque = 1100;
        falco.boost = 2300;
        falco.maxSteerAngle = 26;
        falco.traction = 0.4f;
        falco.mass = 240;
        v.push_back(falco);
        BikeVariant terra{"Terra", Color{0.15f, 0.6f, 0.2f, 1}, Color{0.1f, 0.1f, 0.1f, 1},
                          BikeStyle::OffRoad};
        terra.topSpeed = 130;
        terra.engineTorque = 950;
        terra.boost = 1900;
        // The widest steering lock of the two tuned bikes, 34 against 26, together with more
        // traction and its own sideways grip.
        terra.maxSteerAngle = 34;
        terra.traction = 0.8f;
        terra.steerHelper = 0.6f;
        terra.mass = 260;
        terra.sidewaysGrip = 1.8f;
        v.push_back(terra);
        return v;
    }();
    return variants;
}

// Needs the exact name and returns null for an unknown one. The pointer refers to the shared list,
// so the caller must not free it.
const BikeVariant* FindBikeVariant(const std::string& name) {
    for (const auto& v : BikeVariants())
        if (v.name == name) return &v;
    return nullptr;
}

// Expects a root without these components, since it adds a body, a rig and a controller to it.
// Physics parts hang directly under the root and drawn parts under the chassis, so leaning the
// chassis doesn't tilt the colliders.
void BuildMotorbike(GameObject& root, const BikeVariant& v) {
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(v.mass);

    // Colliders sit on children, so moving a racer's children to another layer takes them along.
    GameObject* hull = Child(root, "Collider", {0, 0.85f, 0});
    // Centred at 0.85 and 0.6 high, the box spans 0.55 to 1.15, which leaves the ground contact to
    // the wheels. Its 1.7 length reaches 0.15 past each axle.
    hull->AddComponent<engine::BoxCollider>()->size = {0.45f, 0.6f, 1.7f};

    GameObject* front = PhysicsWheel(root, "WheelFront", kHalfWheelbase, v);
    GameObject* rear = PhysicsWheel(root, "WheelRear", -kHalfWheelbase, v);

    // Everything drawn leans with the chassis, pivoting on the line where the tyres touch the road.
    GameObject* chassis = Child(root, "chassis", {});
    BikeLookSettings look;
    look.style = v.style;
    look.paint = v.bodyColor;
    look.accent = v.accentColor;
    // The model gets the same radius and half wheelbase as the physics wheels, so the drawn tyres
    // sit where the colliders roll. Change the constants, not one side alone.
    look.wheelRadius = kWheelRadius;
    look.halfWheelbase = kHalfWheelbase;
    BikeModelParts parts = BuildBikeModel(*chassis, look);
    GameObject* nitro = parts.nitro;
    // Both flames hang under the nitro group, the same object the controller receives as
    // nitroGroup.
    Flame(*nitro, "FlameLeft", {0.03f, 0, 0});
    Flame(*nitro, "FlameRight", {-0.03f, 0, 0});

    auto* rig = root.AddComponent<BikeRig>();
    // Pairs each physics wheel with its drawn parts. Front and rear must not be mixed, because
    // fork and swingarm belong to different ends.
    rig->frontCollider = front->GetComponent<engine::WheelCollider>();
    rig->rearCollider = rear->GetComponent<engine::WheelCollider>();
    rig->frontWheel = parts.frontWheel->transform();
    rig->rearWheel = parts.rearWheel->transform();
    rig->forkLowers = parts.forkLowers->transform();
    rig->swingarm = parts.swingarm->transform();

    // The rider: suit in the bike's paint, helmet in its accent; the head looks a few metres ahead.
    GameObject* lookAt = Child(*chassis, "DriverLookTarget", {0, 1.3f, 6});
    RiderModelParts rider = BuildRider(*chassis, v.bodyColor, v.accentColor);
    rider.rider->transform()->SetLocalPosition(parts.seatPosition);
    auto* ik = rider.rider->AddComponent<IKRacer>();
    // Hands and feet aim at points on the bike model, so a model with other grips or pegs needs no
    // change here.
    ik->rightHandTarget = parts.rightGrip;
    ik->leftHandTarget = parts.leftGrip;
    ik->rightFootTarget = parts.rightPeg;
    ik->leftFootTarget = parts.leftPeg;
    ik->driverLookTarget = lookAt;
    ik->seatPosition = parts.seatPosition;
    ik->leftHandRef = rider.leftHandRef;
    ik->rightHandRef = rider.rightHandRef;
    ik->initialDriverLookX = 0;
    auto* motion = rider.rider->AddComponent<RiderMotion>();
    motion->animator = rider.animator;
    motion->lookTarget = lookAt;
    // The rider starts in the bike's crouch: low over a sport bike's clip-ons, upright on the others.
    motion->crouch = v.style == BikeStyle::Sport ? 0.8f : v.style == BikeStyle::Street ? 0.25f : 0.2f;
    // Sets the layer to the same value as crouch, so the pose and the motion component agree from
    // the start: 0.8 for Sport, 0.25 for Street, 0.2 for the rest.
    rider.animator->SetLayerWeight(static_cast<int>(RiderLayer::Tuck), motion->crouch);

    // Bike and rider change level of detail together.
    vehicle_parts::DetailLevels levels = parts.levels;
    // Merges by index into a copy of the bike's levels, so the rider must provide an entry for
    // each level the bike has.
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i].insert(levels[i].end(), rider.levels[i].begin(), rider.levels[i].end());
    vehicle_parts::AddDetailLevels(root, levels, 2.2f, {0, 0.8f, 0});

    engine::AudioSource* engineSource = vehicle_parts::AddEngineAudio(root, {0, 0.6f, 0});
    GameObject* nitroAudio = Child(root, "NitroAudio", {0, 0.6f, -0.7f});
    auto* nitroSource = nitroAudio->AddComponent<engine::AudioSource>();
    // Keeps the nitro source silent at spawn; its sound is handed to the controller below.
    nitroSource->playOnAwake = false;

    auto* bike = root.AddComponent<Motorbike_Controller>();
    // These are the same wheel transforms and colliders that the rig holds, so both components
    // work on one set of wheels.
    bike->frontWheelTransform = parts.frontWheel->transform();
    bike->rearWheelTransform = parts.rearWheel->transform();
    bike->frontWheelCollider = front->GetComponent<engine::WheelCollider>();
    bike->rearWheelCollider = rear->GetComponent<engine::WheelCollider>();
    bike->topSpeed = v.topSpeed;
    bike->engineTorque = v.engineTorque;
    bike->boost = v.boost;
    bike->maxSteerAngle = v.maxSteerAngle;
    bike->traction = v.traction;
    bike->steerHelper = v.steerHelper;
    // Low and slightly forward: the bike squats on the rear under power and stays on both wheels
    // under hard braking.
    bike->centerOfMass = {0, 0.35f, 0.05f};
    bike->slipstreamRayHeight = 0.8f;
    bike->enableNitro = true;
    bike->enableSlipstream = true;
    bike->chassis = chassis->transform();
    bike->handlebars = parts.steering->transform();
    bike->brakelightGroup = parts.brakeLights;
    bike->nitroGroup = nitro;
    bike->engineAudioSource = engineSource;
    bike->nitroAudioSource = nitroSource;
    bike->engineSound = engine::SoundSynth::EngineLoop();
    bike->nitroSound = engine::SoundSynth::NitroHiss();
    bike->crashSounds = vehicle_parts::CrashSounds();
}

namespace {

// The flag exists only so that its initialiser runs the registrations at program start.
const bool registered = [] {
    engine::Resources::RegisterTemplate(kSkidTrailTemplate, [](GameObject& root) {
        // Skid marks are narrow and nearly opaque; the road dust below is 0.5 wide at alpha 0.35,
        // so it reads as a faint veil.
        BuildTrail(root, Color{0.05f, 0.05f, 0.05f, 0.8f}, 0.2f);
    });
    engine::Resources::RegisterTemplate(kRoadDustTemplate, [](GameObject& root) {
        BuildTrail(root, Color{0.8f, 0.8f, 0.8f, 0.35f}, 0.5f);
    });
    engine::Resources::RegisterTemplate(kTyreSmokeTemplate, [](GameObject& root) {
        BuildPuffs(root, Color{0.85f, 0.85f, 0.85f, 0.6f}, 0.6f, 1.5f);
    });
    engine::Resources::RegisterTemplate(kOffRoadDustTemplate, [](GameObject& root) {
        // Brown, larger and shorter-lived than the tyre smoke: 1.2 s against 1.5.
        BuildPuffs(root, Color{0.55f, 0.45f, 0.3f, 0.6f}, 0.8f, 1.2f);
    });
    for (const BikeVariant& v : BikeVariants())
        engine::Resources::RegisterTemplate("PlayerVehicles/" + v.name, [name = v.name](GameObject& root) {
            // The lambda keeps its own copy of the name and looks the variant up when it builds.
            // The name comes from the list itself, so the lookup can't return null here.
            BuildMotorbike(root, *FindBikeVariant(name));
        });
    return true;
}();

}  // namespace
