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
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/SkidMarks.h"
#include "vehicle/Wheels.h"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Wheel geometry shared by every bike: wheelbase 1.4 m, tyres of 0.33 m radius, 0.2 m of travel.
constexpr float kWheelRadius = 0.33f;
constexpr float kHalfWheelbase = 0.7f;
constexpr float kMountHeight = 0.5f;
constexpr float kSuspensionTravel = 0.2f;

std::shared_ptr<engine::Material> Lit(Color c) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    m->SetColor(c);
    return m;
}

std::shared_ptr<engine::Material> ParticleMaterial(Color c, const char* shader = "Particles/Alpha Blended") {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find(shader));
    m->SetColor(c);
    return m;
}

GameObject* Child(GameObject& parent, const std::string& name, Vector3 localPosition,
                  Quaternion localRotation = Quaternion::identity()) {
    GameObject* go = parent.scene()->CreateGameObject(name, parent.transform());
    go->transform()->SetLocalPosition(localPosition);
    go->transform()->SetLocalRotation(localRotation);
    return go;
}

GameObject* Shape(GameObject& parent, const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                  std::shared_ptr<engine::Material> material, Vector3 localPosition,
                  Quaternion localRotation = Quaternion::identity()) {
    GameObject* go = Child(parent, name, localPosition, localRotation);
    go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return go;
}

// A visible wheel: the pivot turns (spin about x, steer about y); the tyre mesh under it lies on
// its side so the pivot's own rotation stays plain.
GameObject* VisualWheel(GameObject& parent, const std::string& name, Vector3 at,
                        const std::shared_ptr<engine::Material>& tyre,
                        const std::shared_ptr<engine::Material>& rim) {
    GameObject* pivot = Child(parent, name, at);
    Quaternion onSide = Quaternion::Euler(0, 0, 90);
    Shape(*pivot, "Tyre", engine::MeshGenerator::Cylinder(kWheelRadius, 0.16f, 20), tyre, {}, onSide);
    Shape(*pivot, "Rim", engine::MeshGenerator::Cylinder(kWheelRadius * 0.6f, 0.18f, 12), rim, {}, onSide);
    return pivot;
}

GameObject* PhysicsWheel(GameObject& root, const std::string& name, float z, const BikeVariant& v) {
    GameObject* go = Child(root, name, {0, kMountHeight, z});
    auto* wc = go->AddComponent<engine::WheelCollider>();
    wc->radius = kWheelRadius;
    wc->suspensionDistance = kSuspensionTravel;
    wc->forceAppPointDistance = 0;
    wc->forwardFriction = engine::WheelFrictionCurve{0.4f, v.forwardGrip, 0.8f, v.forwardGrip * 0.75f, 1.0f};
    wc->sidewaysFriction =
        engine::WheelFrictionCurve{0.2f, v.sidewaysGrip, 0.5f, v.sidewaysGrip * 0.75f, 1.0f};
    // The skid sound: its surface picks the clip; silent until the wheel emits.
    auto* skid = go->AddComponent<engine::AudioSource>();
    skid->clip = engine::SoundSynth::TyreSkid();
    skid->playOnAwake = false;
    skid->SetVolume(0);
    auto* wheels = go->AddComponent<Wheels>();
    wheels->wheelCollider = wc;
    auto* trail = go->AddComponent<SkidMarks>();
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
    ps->startSpeed = 6;
    ps->startSize = 0.18f;
    ps->shapeAngle = 6;
    ps->shapeRadius = 0.03f;
    ps->maxParticles = 60;
    ps->startColor = Color{0.4f, 0.6f, 1.0f, 1.0f};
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
    trail->endColor = Color{c.r, c.g, c.b, 0};
    trail->minVertexDistance = 0.5f;
    trail->castShadows = false;
    trail->receiveShadows = false;
    trail->SetSharedMaterial(ParticleMaterial(Color::white()));
}

void BuildPuffs(GameObject& root, Color start, float size, float lifetime) {
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->startLifetime = lifetime;
    ps->startSpeed = 1.0f;
    ps->startSize = size;
    ps->shapeAngle = 60;
    ps->gravityModifier = -0.02f;
    ps->maxParticles = 200;
    ps->startColor = start;
    ps->colorOverLifetimeStart = Color::white();
    ps->colorOverLifetimeEnd = Color{1, 1, 1, 0};
    ps->sizeOverLifetime = {0.6f, 2.0f};
    ps->material = ParticleMaterial(Color::white());
    // Looking up keeps the puffs rising off the ground.
    root.transform()->SetLocalRotation(Quaternion::Euler(-90, 0, 0));
}

}  // namespace

const std::vector<BikeVariant>& BikeVariants() {
    static const std::vector<BikeVariant> variants = [] {
        std::vector<BikeVariant> v;
        // Every controller default: the reference bike.
        v.push_back({"Strada", Color{0.78f, 0.08f, 0.08f, 1}, Color{0.95f, 0.95f, 0.95f, 1}});
        BikeVariant falco{"Falco", Color{0.1f, 0.3f, 0.85f, 1}, Color{0.95f, 0.8f, 0.1f, 1}};
        falco.topSpeed = 170;
        falco.engineTorque = 1100;
        falco.boost = 2300;
        falco.maxSteerAngle = 26;
        falco.traction = 0.4f;
        falco.mass = 240;
        v.push_back(falco);
        BikeVariant terra{"Terra", Color{0.15f, 0.6f, 0.2f, 1}, Color{0.1f, 0.1f, 0.1f, 1}};
        terra.topSpeed = 130;
        terra.engineTorque = 950;
        terra.boost = 1900;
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

const BikeVariant* FindBikeVariant(const std::string& name) {
    for (const auto& v : BikeVariants())
        if (v.name == name) return &v;
    return nullptr;
}

void BuildMotorbike(GameObject& root, const BikeVariant& v) {
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(v.mass);

    // Colliders sit on children, so moving a racer's children to another layer takes them along.
    GameObject* hull = Child(root, "Collider", {0, 0.85f, 0});
    hull->AddComponent<engine::BoxCollider>()->size = {0.45f, 0.6f, 1.7f};

    GameObject* front = PhysicsWheel(root, "WheelFront", kHalfWheelbase, v);
    GameObject* rear = PhysicsWheel(root, "WheelRear", -kHalfWheelbase, v);

    // Everything drawn leans with the chassis, pivoting on the line where the tyres touch the road.
    GameObject* chassis = Child(root, "chassis", {});
    auto paint = Lit(v.bodyColor);
    auto accent = Lit(v.accentColor);
    auto dark = Lit(Color{0.08f, 0.08f, 0.09f, 1});
    auto metal = Lit(Color{0.6f, 0.6f, 0.62f, 1});
    Shape(*chassis, "Frame", engine::MeshGenerator::Box({0.3f, 0.35f, 1.1f}), metal, {0, 0.6f, 0});
    Shape(*chassis, "Fairing", engine::MeshGenerator::Box({0.42f, 0.42f, 0.8f}), paint, {0, 0.78f, 0.25f});
    Shape(*chassis, "Tank", engine::MeshGenerator::Box({0.36f, 0.22f, 0.45f}), accent, {0, 0.98f, 0.12f});
    Shape(*chassis, "Tail", engine::MeshGenerator::Box({0.3f, 0.2f, 0.5f}), paint, {0, 0.92f, -0.55f});
    GameObject* seat =
        Shape(*chassis, "Seat", engine::MeshGenerator::Box({0.3f, 0.08f, 0.45f}), dark, {0, 1.0f, -0.25f});
    GameObject* rider = Child(*seat, "Rider", {0, 0.05f, 0});
    Shape(*rider, "Torso", engine::MeshGenerator::Capsule(0.18f, 0.7f), dark, {0, 0.3f, 0.12f},
          Quaternion::Euler(40, 0, 0));
    Shape(*rider, "Helmet", engine::MeshGenerator::Sphere(0.15f, 16, 10), accent, {0, 0.62f, 0.38f});
    Shape(*chassis, "Fork", engine::MeshGenerator::Box({0.08f, 0.7f, 0.08f}), metal, {0, 0.72f, 0.62f},
          Quaternion::Euler(-20, 0, 0));
    GameObject* bars = Shape(*chassis, "handlebars", engine::MeshGenerator::Box({0.7f, 0.05f, 0.05f}), dark,
                             {0, 1.08f, 0.5f});
    GameObject* frontVisual =
        VisualWheel(*chassis, "FrontWheel", {0, kWheelRadius, kHalfWheelbase}, dark, metal);
    GameObject* rearVisual =
        VisualWheel(*chassis, "RearWheel", {0, kWheelRadius, -kHalfWheelbase}, dark, metal);

    GameObject* lights = Child(*chassis, "BrakeLights", {0, 0.95f, -0.81f});
    Shape(*lights, "BrakeLight", engine::MeshGenerator::Box({0.18f, 0.06f, 0.03f}),
          Lit(Color{1, 0.05f, 0.05f, 1}), {});

    GameObject* nitro = Child(*chassis, "Nitro", {0, 0.55f, -0.8f});
    Flame(*nitro, "FlameLeft", {0.12f, 0, 0});
    Flame(*nitro, "FlameRight", {-0.12f, 0, 0});

    GameObject* engineAudio = Child(root, "EngineAudio", {0, 0.6f, 0});
    auto* engineSource = engineAudio->AddComponent<engine::AudioSource>();
    engineSource->playOnAwake = false;
    GameObject* nitroAudio = Child(root, "NitroAudio", {0, 0.6f, -0.7f});
    auto* nitroSource = nitroAudio->AddComponent<engine::AudioSource>();
    nitroSource->playOnAwake = false;

    auto* bike = root.AddComponent<Motorbike_Controller>();
    bike->frontWheelTransform = frontVisual->transform();
    bike->rearWheelTransform = rearVisual->transform();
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
    bike->handlebars = bars->transform();
    bike->brakelightGroup = lights;
    bike->nitroGroup = nitro;
    bike->engineAudioSource = engineSource;
    bike->nitroAudioSource = nitroSource;
    bike->engineSound = engine::SoundSynth::EngineLoop();
    bike->nitroSound = engine::SoundSynth::NitroHiss();
    bike->crashSounds = {engine::SoundSynth::CrashThump(0), engine::SoundSynth::CrashThump(1),
                         engine::SoundSynth::CrashThump(2)};
}

namespace {

const bool registered = [] {
    engine::Resources::RegisterTemplate(kSkidTrailTemplate, [](GameObject& root) {
        BuildTrail(root, Color{0.05f, 0.05f, 0.05f, 0.8f}, 0.2f);
    });
    engine::Resources::RegisterTemplate(kRoadDustTemplate, [](GameObject& root) {
        BuildTrail(root, Color{0.8f, 0.8f, 0.8f, 0.35f}, 0.5f);
    });
    engine::Resources::RegisterTemplate(kTyreSmokeTemplate, [](GameObject& root) {
        BuildPuffs(root, Color{0.85f, 0.85f, 0.85f, 0.6f}, 0.6f, 1.5f);
    });
    engine::Resources::RegisterTemplate(kOffRoadDustTemplate, [](GameObject& root) {
        BuildPuffs(root, Color{0.55f, 0.45f, 0.3f, 0.6f}, 0.8f, 1.2f);
    });
    for (const BikeVariant& v : BikeVariants())
        engine::Resources::RegisterTemplate("PlayerVehicles/" + v.name, [name = v.name](GameObject& root) {
            BuildMotorbike(root, *FindBikeVariant(name));
        });
    return true;
}();

}  // namespace
