#include "car/CarBuilder.h"

#include "car/Car_Controller.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "vehicle/TestTrack.h"
#include "vehicle/Wheels.h"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Geometry shared by every car: wheelbase 2.6 m, track 1.6 m, tyres of 0.34 m radius, 0.22 m of
// suspension travel.
constexpr float kWheelRadius = 0.34f;
constexpr float kHalfWheelbase = 1.3f;
constexpr float kHalfTrack = 0.8f;
constexpr float kMountHeight = 0.55f;
constexpr float kSuspensionTravel = 0.22f;

std::shared_ptr<engine::Material> Lit(Color c) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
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
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

GameObject* PhysicsWheel(GameObject& root, const std::string& name, Vector3 at, const CarVariant& v) {
    GameObject* go = Child(root, name, at);
    auto* wc = go->AddComponent<engine::WheelCollider>();
    wc->radius = kWheelRadius;
    wc->suspensionDistance = kSuspensionTravel;
    wc->mass = 25;
    // A quarter of the car on each wheel rests about 9 cm into its travel.
    wc->suspensionSpring = engine::JointSpring{35000, 3800, 0.5f};
    wc->forwardFriction = engine::WheelFrictionCurve{0.4f, v.forwardGrip, 0.8f, v.forwardGrip * 0.75f, 1.0f};
    wc->sidewaysFriction =
        engine::WheelFrictionCurve{0.2f, v.sidewaysGrip, 0.5f, v.sidewaysGrip * 0.8f, 1.0f};
    auto* skid = go->AddComponent<engine::AudioSource>();
    skid->clip = engine::SoundSynth::TyreSkid();
    skid->playOnAwake = false;
    skid->SetVolume(0);
    go->AddComponent<Wheels>()->wheelCollider = wc;
    return go;
}

// A drawn wheel: the controller puts the pivot where the wheel collider says; the tyre under it
// lies on its side.
GameObject* VisualWheel(GameObject& parent, const std::string& name, Vector3 at,
                        const std::shared_ptr<engine::Material>& tyre,
                        const std::shared_ptr<engine::Material>& rim) {
    GameObject* pivot = Child(parent, name, at);
    Quaternion onSide = Quaternion::Euler(0, 0, 90);
    Shape(*pivot, "Tyre", engine::MeshGenerator::Cylinder(kWheelRadius, 0.24f, 20), tyre, {}, onSide);
    Shape(*pivot, "Rim", engine::MeshGenerator::Cylinder(kWheelRadius * 0.62f, 0.26f, 12), rim, {}, onSide);
    return pivot;
}

}  // namespace

const std::vector<CarVariant>& CarVariants() {
    static const std::vector<CarVariant> variants = [] {
        std::vector<CarVariant> v;
        // Rear-wheel drive with a loose tail: the drift car.
        v.push_back({"Vento", Color{0.95f, 0.55f, 0.05f, 1}, Color{0.1f, 0.1f, 0.12f, 1}});
        CarVariant rocca{"Rocca", Color{0.2f, 0.25f, 0.3f, 1}, Color{0.85f, 0.85f, 0.9f, 1}};
        rocca.maxEngineTorque = 460;
        rocca.topSpeed = 65;
        rocca.mass = 1350;
        rocca.rearSlideGrip = 0.7f;
        rocca.driveType = 2;
        v.push_back(rocca);
        return v;
    }();
    return variants;
}

const CarVariant* FindCarVariant(const std::string& name) {
    for (const auto& v : CarVariants())
        if (v.name == name) return &v;
    return nullptr;
}

void BuildCar(GameObject& root, const CarVariant& v) {
    root.AddComponent<engine::Rigidbody>()->SetMass(v.mass);

    // Colliders on children, so moving a racer's children to another layer takes them along.
    GameObject* hull = Child(root, "Collider", {0, 0.8f, 0});
    hull->AddComponent<engine::BoxCollider>()->size = {1.75f, 0.7f, 4.1f};

    const Vector3 mounts[4] = {{-kHalfTrack, kMountHeight, kHalfWheelbase},
                               {kHalfTrack, kMountHeight, kHalfWheelbase},
                               {-kHalfTrack, kMountHeight, -kHalfWheelbase},
                               {kHalfTrack, kMountHeight, -kHalfWheelbase}};
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

    GameObject* chassis = Child(root, "chassis", {});
    auto paint = Lit(v.bodyColor);
    auto accent = Lit(v.accentColor);
    auto glass = Lit(Color{0.12f, 0.16f, 0.2f, 1});
    auto dark = Lit(Color{0.06f, 0.06f, 0.07f, 1});
    auto metal = Lit(Color{0.7f, 0.7f, 0.72f, 1});
    Shape(*chassis, "Body", engine::MeshGenerator::Box({1.8f, 0.5f, 4.2f}), paint, {0, 0.7f, 0});
    Shape(*chassis, "Cabin", engine::MeshGenerator::Box({1.5f, 0.45f, 2.0f}), glass, {0, 1.17f, -0.25f});
    Shape(*chassis, "Roof", engine::MeshGenerator::Box({1.45f, 0.06f, 1.7f}), paint, {0, 1.42f, -0.3f});
    Shape(*chassis, "Stripe", engine::MeshGenerator::Box({0.4f, 0.02f, 4.22f}), accent, {0, 0.96f, 0});
    Shape(*chassis, "Spoiler", engine::MeshGenerator::Box({1.6f, 0.06f, 0.35f}), accent, {0, 1.12f, -1.95f});
    Shape(*chassis, "Bumper", engine::MeshGenerator::Box({1.82f, 0.2f, 0.2f}), dark, {0, 0.5f, 2.1f});
    Shape(*chassis, "HeadLights", engine::MeshGenerator::Box({1.5f, 0.1f, 0.04f}), Lit(Color{1, 1, 0.85f, 1}),
          {0, 0.8f, 2.11f});
    GameObject* lights = Child(*chassis, "BrakeLights", {0, 0.85f, -2.11f});
    Shape(*lights, "BrakeLightL", engine::MeshGenerator::Box({0.4f, 0.12f, 0.04f}),
          Lit(Color{1, 0.05f, 0.05f, 1}), {-0.6f, 0, 0});
    Shape(*lights, "BrakeLightR", engine::MeshGenerator::Box({0.4f, 0.12f, 0.04f}),
          Lit(Color{1, 0.05f, 0.05f, 1}), {0.6f, 0, 0});

    auto* car = root.AddComponent<Car_Controller>();
    for (int i = 0; i < 4; ++i) {
        GameObject* wheel = PhysicsWheel(root, names[i], mounts[i], v);
        GameObject* visual = VisualWheel(*chassis, std::string(names[i]) + "Visual",
                                         mounts[i] - Vector3(0, kMountHeight - kWheelRadius, 0), dark, metal);
        car->wheelColliders.emplace_back(wheel->GetComponent<engine::WheelCollider>());
        car->wheelTransforms.emplace_back(visual->transform());
    }

    GameObject* engineAudio = Child(root, "EngineAudio", {0, 0.7f, 1.4f});
    auto* engineSource = engineAudio->AddComponent<engine::AudioSource>();
    engineSource->playOnAwake = false;

    car->car.maxEngineTorque = v.maxEngineTorque;
    car->car.topSpeed = v.topSpeed;
    car->car.rearSlideGrip = v.rearSlideGrip;
    car->car.driveType = static_cast<carphysics::DriveType>(v.driveType);
    // Low and central: a car that rolls in bends but never tips over.
    car->centerOfMass = {0, 0.38f, 0.05f};
    car->chassis = chassis->transform();
    car->brakelightGroup = lights;
    car->engineAudioSource = engineSource;
    car->engineSound = engine::SoundSynth::EngineLoop();
    car->crashSounds = {engine::SoundSynth::CrashThump(0), engine::SoundSynth::CrashThump(1),
                        engine::SoundSynth::CrashThump(2)};
}

namespace {

const bool registered = [] {
    for (const CarVariant& v : CarVariants())
        engine::Resources::RegisterTemplate("PlayerVehicles/" + v.name, [name = v.name](GameObject& root) {
            BuildCar(root, *FindCarVariant(name));
        });
    // The bikes' test track with the default car on its start line, for driving and tuning cars,
    // and a skid pad of asphalt beside it, wide enough to circle and drift on.
    engine::SceneManager::AddSource([](const std::string& name, engine::Scene& scene) {
        if (name != kCarTestTrackScene) return false;
        BuildTestTrack(scene, CarVariants().front().name.c_str());
        GameObject* pad = scene.CreateGameObject("Skid Pad");
        pad->layer = engine::Layers::NameToLayer("Track");
        pad->transform()->SetPosition(kSkidPadCentre - Vector3(0, 0.45f, 0));
        const Vector3 size{kSkidPadSize, 1, kSkidPadSize};
        auto* box = pad->AddComponent<engine::BoxCollider>();
        box->size = size;
        box->sharedMaterial = engine::AssetDatabase::Load<engine::PhysicMaterial>("Asphalt");
        pad->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshGenerator::Box(size);
        pad->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Lit(Color{0.25f, 0.25f, 0.27f, 1}));
        return true;
    });
    return true;
}();

}  // namespace
