#include "vehicle/VehicleParts.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "vehicle/Wheels.h"

namespace vehicle_parts {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

GameObject* Child(GameObject& parent, const std::string& name, Vector3 localPosition,
                  engine::Quaternion localRotation) {
    GameObject* go = parent.scene()->CreateGameObject(name, parent.transform());
    go->transform()->SetLocalPosition(localPosition);
    go->transform()->SetLocalRotation(localRotation);
    return go;
}

std::shared_ptr<engine::Material> Lit(engine::Color c) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    m->SetColor(c);
    return m;
}

const std::shared_ptr<engine::Material>& Trim() {
    static const auto m = [] {
        auto t = Lit(engine::Color::white());
        t->name = "Vehicle Trim";
        return t;
    }();
    return m;
}

void SetCoarse(engine::MeshBuilder& b) {
    // Half the segments; bars, spokes, levers and discs thinner than 3 cm go.
    b.SetDetail(0.5f, 0.03f);
}

GameObject* DrawnAt(DetailLevels& levels, int level, GameObject& parent, const std::string& name, Vector3 at,
                    std::shared_ptr<engine::Mesh> mesh,
                    std::vector<std::shared_ptr<engine::Material>> materials, engine::Quaternion rotation) {
    GameObject* go = Drawn(parent, name, at, std::move(mesh), std::move(materials), rotation);
    levels[static_cast<size_t>(level)].push_back(go->GetComponent<engine::MeshRenderer>());
    return go;
}

engine::LODGroup* AddDetailLevels(GameObject& root, const DetailLevels& levels, float size, Vector3 centre) {
    // Screen heights where each level takes over: a bike (2.2 m) keeps its full look to about 19 m
    // from a 60 degree camera, its coarse one to 54 m, its silhouette to 300 m.
    static constexpr float kHeights[kVehicleDetailLevels] = {0.1f, 0.035f, 0.006f};
    std::vector<engine::LOD> lods;
    for (int i = 0; i < kVehicleDetailLevels; ++i) {
        std::vector<engine::Ref<engine::Renderer>> list;
        for (engine::Renderer* r : levels[static_cast<size_t>(i)]) list.emplace_back(r);
        lods.emplace_back(kHeights[i], std::move(list));
    }
    auto* group = root.AddComponent<engine::LODGroup>();
    group->SetLODs(std::move(lods));
    group->size = size;
    group->localReferencePoint = centre;
    group->shadowLOD = kCoarseDetail;
    // Past the full look's distance the shadow is the silhouette's: a few texels of the shadow map.
    group->shadowLODOffset = 1;
    return group;
}

std::shared_ptr<engine::Material> Glow(engine::Color c) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
    m->SetColor(c);
    return m;
}

GameObject* Drawn(GameObject& parent, const std::string& name, Vector3 at, std::shared_ptr<engine::Mesh> mesh,
                  std::vector<std::shared_ptr<engine::Material>> materials, engine::Quaternion rotation) {
    GameObject* go = Child(parent, name, at, rotation);
    go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<engine::MeshRenderer>()->sharedMaterials = std::move(materials);
    return go;
}

engine::WheelCollider* AddWheel(GameObject& root, const std::string& name, Vector3 at, float radius,
                                float travel, const TyreGrip& grip) {
    GameObject* go = Child(root, name, at);
    auto* wc = go->AddComponent<engine::WheelCollider>();
    wc->radius = radius;
    wc->suspensionDistance = travel;
    wc->forwardFriction = engine::WheelFrictionCurve{0.4f, grip.forward, 0.8f, grip.forward * 0.75f, 1.0f};
    wc->sidewaysFriction =
        engine::WheelFrictionCurve{0.2f, grip.sideways, 0.5f, grip.sideways * grip.sidewaysSliding, 1.0f};
    // The skid sound: the surface under the wheel picks the clip.
    auto* skid = go->AddComponent<engine::AudioSource>();
    skid->clip = engine::SoundSynth::TyreSkid();
    skid->playOnAwake = false;
    skid->SetVolume(0);
    go->AddComponent<Wheels>()->wheelCollider = wc;
    return wc;
}

engine::AudioSource* AddEngineAudio(GameObject& root, Vector3 at) {
    auto* source = Child(root, "EngineAudio", at)->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    return source;
}

std::vector<std::shared_ptr<engine::AudioClip>> CrashSounds() {
    return {engine::SoundSynth::CrashThump(0), engine::SoundSynth::CrashThump(1),
            engine::SoundSynth::CrashThump(2)};
}

std::vector<Vector2> TyreSection(float radius, float width, float sidewall) {
    const float R = radius, r = R - sidewall, hw = width / 2;
    // Shoulders a little inside the tread's edge, the sidewalls bulging past the rim.
    return {{-hw * 0.75f, r},
            {-hw, r + sidewall * 0.35f},
            {-hw * 0.95f, r + sidewall * 0.7f},
            {-hw * 0.7f, R - 0.012f},
            {0, R},
            {hw * 0.7f, R - 0.012f},
            {hw * 0.95f, r + sidewall * 0.7f},
            {hw, r + sidewall * 0.35f},
            {hw * 0.75f, r}};
}

namespace {

// Shared unit pieces: a box of side 1, a sphere of diameter 1, a cylinder of radius 1 and height 1.
const engine::Mesh& UnitBox() {
    static const auto m = engine::MeshGenerator::Box(Vector3::one());
    return *m;
}
const engine::Mesh& UnitSphere() {
    static const auto m = engine::MeshGenerator::Sphere(0.5f, 10, 6);
    return *m;
}
const engine::Mesh& UnitCylinder() {
    static const auto m = engine::MeshGenerator::Cylinder(1.0f, 1.0f, 10);
    return *m;
}
// The same for a builder at a lower level of detail.
const engine::Mesh& CoarseSphere() {
    static const auto m = engine::MeshGenerator::Sphere(0.5f, 6, 4);
    return *m;
}
const engine::Mesh& CoarseCylinder() {
    static const auto m = engine::MeshGenerator::Cylinder(1.0f, 1.0f, 6);
    return *m;
}
bool Coarse(const engine::MeshBuilder& b) {
    return b.segmentScale() < 1;
}

}  // namespace

void Box(engine::MeshBuilder& b, Vector3 p, Vector3 size, engine::Color32 c, engine::Quaternion r, int sub) {
    b.Add(UnitBox(), engine::Matrix4x4::TRS(p, r, size), c, sub);
}

void Blob(engine::MeshBuilder& b, Vector3 p, Vector3 size, engine::Color32 c, engine::Quaternion r, int sub) {
    b.Add(Coarse(b) ? CoarseSphere() : UnitSphere(), engine::Matrix4x4::TRS(p, r, size), c, sub);
}

void Drum(engine::MeshBuilder& b, Vector3 p, float radius, float width, engine::Color32 c,
          engine::Quaternion r, int sub) {
    b.Add(Coarse(b) ? CoarseCylinder() : UnitCylinder(),
          engine::Matrix4x4::TRS(p, r, {radius, width, radius}), c, sub);
}

void Ring(engine::MeshBuilder& b, float x, float inner, float outer, float thickness, engine::Color32 c,
          int segments, int sub) {
    // Seen from far enough off for a coarse build, a disc thinner than its smallest part is not seen.
    if (thickness < b.smallestPart()) return;
    const float h = thickness / 2;
    b.AddLathe({{x - h, inner}, {x - h, outer}, {x + h, outer}, {x + h, inner}, {x - h, inner}}, segments,
               engine::Matrix4x4::identity(), c, sub);
}

}  // namespace vehicle_parts
