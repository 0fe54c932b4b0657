#include "car/CarBuilder.h"

#include "car/CarModel.h"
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
#include "vehicle/VehicleParts.h"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using vehicle_parts::Child;
using vehicle_parts::Lit;

namespace {

// Geometry shared by every car: wheelbase 2.6 m, track 1.6 m, tyres of 0.34 m radius, 0.22 m of
// suspension travel.
constexpr float kWheelRadius = 0.34f;
constexpr float kHalfWheelbase = 1.3f;
constexpr float kHalfTrack = 0.8f;
constexpr float kMountHeight = 0.55f;
constexpr float kSuspensionTravel = 0.22f;

GameObject* PhysicsWheel(GameObject& root, const std::string& name, Vector3 at, const CarVariant& v) {
    engine::WheelCollider* wc = vehicle_parts::AddWheel(root, name, at, kWheelRadius, kSuspensionTravel,
                                                        {v.forwardGrip, v.sidewaysGrip, 0.8f});
    wc->mass = 25;
    // A quarter of the car on each wheel rests about 9 cm into its travel.
    wc->suspensionSpring = engine::JointSpring{35000, 3800, 0.5f};
    return wc->gameObject();
}

}  // namespace

const std::vector<CarVariant>& CarVariants() {
    static const std::vector<CarVariant> variants = [] {
        std::vector<CarVariant> v;
        // Rear-wheel drive with a loose tail: the drift car.
        v.push_back({"Vento", Color{0.95f, 0.55f, 0.05f, 1}, Color{0.1f, 0.1f, 0.12f, 1}, CarStyle::Coupe,
                     Color{0.22f, 0.22f, 0.24f, 1}});
        // Four-wheel drive and a grippier tail: the rally car.
        CarVariant rocca{"Rocca", Color{0.2f, 0.25f, 0.3f, 1}, Color{0.85f, 0.85f, 0.9f, 1}, CarStyle::Rally,
                         Color{0.92f, 0.92f, 0.94f, 1}};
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

CarLookSettings LookOf(const CarVariant& v) {
    CarLookSettings look;
    look.style = v.style;
    look.paint = v.bodyColor;
    look.accent = v.accentColor;
    look.rims = v.rimColor;
    look.wheelRadius = kWheelRadius;
    look.halfWheelbase = kHalfWheelbase;
    look.halfTrack = kHalfTrack;
    return look;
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

    // Everything drawn sits on the chassis; the controller puts the wheels where their colliders say.
    GameObject* chassis = Child(root, "chassis", {});
    CarModelParts parts = BuildCarModel(*chassis, LookOf(v));
    // A car (4.4 m) keeps its full look to about twice a bike's distance.
    vehicle_parts::AddDetailLevels(root, parts.levels, 4.4f, {0, 0.7f, 0});

    auto* car = root.AddComponent<Car_Controller>();
    for (size_t i = 0; i < 4; ++i) {
        GameObject* wheel = PhysicsWheel(root, names[i], mounts[i], v);
        car->wheelColliders.emplace_back(wheel->GetComponent<engine::WheelCollider>());
        car->wheelTransforms.emplace_back(parts.wheels[i]->transform());
        car->wheelHubs.emplace_back(parts.hubs[i]->transform());
    }
    engine::AudioSource* engineSource = vehicle_parts::AddEngineAudio(root, {0, 0.7f, 1.4f});

    car->car.maxEngineTorque = v.maxEngineTorque;
    car->car.topSpeed = v.topSpeed;
    car->car.rearSlideGrip = v.rearSlideGrip;
    car->car.driveType = static_cast<carphysics::DriveType>(v.driveType);
    // Low and central: a car that rolls in bends but never tips over.
    car->centerOfMass = {0, 0.38f, 0.05f};
    car->chassis = chassis->transform();
    car->brakelightGroup = parts.brakeLights;
    car->engineAudioSource = engineSource;
    car->engineSound = engine::SoundSynth::EngineLoop();
    car->crashSounds = vehicle_parts::CrashSounds();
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
