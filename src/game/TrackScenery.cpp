#include "game/TrackScenery.h"

#include <algorithm>
#include <cmath>

#include "camera/Reflection.h"
#include "game/SceneryProps.h"
#include "platform/core/Layers.h"
#include "platform/math/Random.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Shader.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// A wet pit lane along the start straight, on the right between the road and the barrier: dark
// tarmac that mirrors the bikes on the grid, the gantry and the sky. It lies on the "Water" layer,
// which reflections never draw, so it does not show in itself.
void AddWetPitLane(engine::Scene& scene, engine::Transform* parent, const TrackCurve& curve,
                   const TrackMeshes& meshes) {
    TrackSample line = curve.Evaluate(0);
    size_t i = 0;
    float barrier = meshes.rightOffset.empty() ? line.width / 2 + 8 : meshes.rightOffset[i];
    float inner = line.width / 2 + 1.6f, outer = barrier - 0.4f;
    if (outer - inner < 2) return;
    auto wet = std::make_shared<engine::Material>(engine::Shader::Find("FX/MirrorReflection"));
    wet->SetColor(Color(0.16f, 0.17f, 0.19f, 1));
    wet->SetFloat("_Reflectivity", 0.5f);
    Vector3 level(line.forward.x, 0, line.forward.z);
    GameObject* lane = scene.CreateGameObject("Wet Pit Lane", parent);
    lane->layer = engine::Layers::NameToLayer("Water");
    lane->transform()->SetPositionAndRotation(
        line.position + line.right * ((inner + outer) / 2) + Vector3(0, 0.04f, 0),
        Quaternion::LookRotation(level.normalized()));
    lane->AddComponent<engine::MeshFilter>()->sharedMesh =
        engine::MeshGenerator::Plane(outer - inner, 240, 1, 1);
    auto* r = lane->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(wet);
    r->castShadows = false;
    auto* reflection = lane->AddComponent<Vorn::Reflection>();
    // The quality level picks the texture: 256, 512 or 1024 pixels.
    reflection->reflectionQuality =
        static_cast<Vorn::ReflectionQuality>(std::clamp(engine::QualitySettings::GetQualityLevel(), 0, 2));
    // The minimap's markers and the road itself (level with the surface) are left out.
    reflection->m_ReflectLayers = ~engine::Layers::GetMask({"UI", "Track"});
}

}  // namespace

void AddTrackScenery(engine::Scene& scene, engine::Transform* parent, const TrackDescription& track,
                     const TrackCurve& curve, const TrackPlan& plan, const TrackMeshes& meshes,
                     const TrackNearest& nearest, const TrackTerrain& terrain, int treeCount) {
    GameObject* root = scene.CreateGameObject("Scenery", parent);
    AddWetPitLane(scene, root->transform(), curve, meshes);
    Placement rng{static_cast<uint32_t>(track.seed) * 2654435761u + 1};

    // The trunk's foot stands in the ground and its top inside the crown: neither cap shows.
    auto trunk = engine::MeshGenerator::Cylinder(0.25f, 3.0f, 8, false, false);
    auto crown = engine::MeshGenerator::Sphere(1.0f, 10, 8);
    auto bark = PlainMaterial(Color(0.36f, 0.25f, 0.16f, 1));
    std::shared_ptr<engine::Material> leaves[] = {PlainMaterial(Color(0.20f, 0.42f, 0.18f, 1)),
                                                  PlainMaterial(Color(0.27f, 0.50f, 0.20f, 1)),
                                                  PlainMaterial(Color(0.16f, 0.36f, 0.20f, 1))};

    // Trees in loose clumps beyond the barriers, never on the road or the run-off.
    const float clearOf = track.roadWidth / 2 + track.runOff + 8;
    const auto& d = *terrain.data;
    int trees = 0;
    for (int attempt = 0; attempt < 2000 && trees < treeCount; ++attempt) {
        const TrackSample& s =
            curve
                .samples()[static_cast<size_t>(rng.Next() * curve.samples().size()) % curve.samples().size()];
        float side = rng.Next() < 0.5f ? -1.0f : 1.0f;
        float out = clearOf + rng.Range(0, 90);
        Vector3 p = s.position + s.right * (side * out);
        if (p.x < terrain.corner.x + 5 || p.z < terrain.corner.z + 5 ||
            p.x > terrain.corner.x + d.size().x - 5 || p.z > terrain.corner.z + d.size().z - 5)
            continue;
        NearestOnTrack n = nearest.Find(p.x, p.z, clearOf + 1);
        if (n.sample >= 0 && n.distance < clearOf) continue;
        float y = GroundAt(terrain, p.x, p.z);
        float size = rng.Range(0.8f, 1.5f);
        GameObject* tree = scene.CreateGameObject("Tree", root->transform());
        tree->transform()->SetPosition(Vector3(p.x, y, p.z));
        Prop(scene, "Trunk", tree->transform(), trunk, bark, Vector3(p.x, y + 1.5f * size, p.z),
             Quaternion::identity(), Vector3(size, size, size));
        Prop(scene, "Crown", tree->transform(), crown, leaves[trees % 3], Vector3(p.x, y + 3.6f * size, p.z),
             Quaternion::identity(), Vector3(2.2f * size, 2.6f * size, 2.2f * size));
        ++trees;
    }

    // Grandstands along the start straight, on the outside, facing the road.
    auto box = engine::MeshGenerator::Box(Vector3::one());
    auto stand = PlainMaterial(Color(0.62f, 0.64f, 0.68f, 1));
    auto seats = PlainMaterial(Color(0.15f, 0.35f, 0.75f, 1));
    for (float along : {-120.0f, -60.0f, 60.0f}) {
        TrackSample s = curve.Evaluate(along);
        float out = meshes.leftOffset[static_cast<size_t>(engine::Mathf::Repeat(along, curve.length()) /
                                                          curve.spacing()) %
                                      meshes.leftOffset.size()] +
                    9;
        Vector3 base = s.position - s.right * out;
        Quaternion face = Quaternion::LookRotation(s.right);
        GameObject* g = scene.CreateGameObject("Grandstand", root->transform());
        g->transform()->SetPositionAndRotation(base, face);
        for (int step = 0; step < 5; ++step) {
            Vector3 local(0, 0.6f + step * 0.9f, -step * 1.4f);
            Vector3 world = base + face * local;
            Prop(scene, "Tier", g->transform(), box, step % 2 ? seats : stand, world, face,
                 Vector3(50, 1.2f, 1.6f));
        }
        Prop(scene, "Roof", g->transform(), box, stand, base + face * Vector3(0, 8.5f, -3), face,
             Vector3(52, 0.4f, 9));
    }

    // A gantry over the line.
    TrackSample line = curve.Evaluate(0);
    auto steel = PlainMaterial(Color(0.85f, 0.85f, 0.88f, 1));
    auto banner = PlainMaterial(Color(0.82f, 0.12f, 0.10f, 1));
    Quaternion along = Quaternion::LookRotation(Vector3(line.forward.x, 0, line.forward.z));
    for (float side : {-1.0f, 1.0f})
        Prop(scene, "Gantry Post", root->transform(), box, steel,
             line.position + line.right * (side * (line.width / 2 + 2)) + Vector3(0, 3.5f, 0), along,
             Vector3(0.5f, 7, 0.5f));
    Prop(scene, "Gantry", root->transform(), box, banner, line.position + Vector3(0, 7.2f, 0), along,
         Vector3(line.width + 5, 1.4f, 0.6f));

    // Tyre stacks on the outside of every braking corner, and boards facing the riders on the way in.
    // Only the top of a stack shows: the lower tyres' tops sit under the next tyre, every bottom on
    // the one below or on the ground.
    auto tyre = engine::MeshGenerator::Cylinder(0.45f, 0.35f, 10, false, false);
    auto topTyre = engine::MeshGenerator::Cylinder(0.45f, 0.35f, 10, true, false);
    auto rubber = PlainMaterial(Color(0.08f, 0.08f, 0.09f, 1));
    std::shared_ptr<engine::Material> boards[] = {PlainMaterial(Color(0.95f, 0.78f, 0.10f, 1)),
                                                  PlainMaterial(Color(0.10f, 0.55f, 0.85f, 1)),
                                                  PlainMaterial(Color(0.90f, 0.90f, 0.92f, 1))};
    int zoneIndex = 0;
    for (const auto& z : plan.brakeZones) {
        TrackSample apex = curve.Evaluate(z.end + 25);
        float outside = apex.curvature > 0 ? -1.0f : 1.0f;
        const auto& offsets = outside < 0 ? meshes.leftOffset : meshes.rightOffset;
        size_t i = static_cast<size_t>(engine::Mathf::Repeat(z.end + 25, curve.length()) / curve.spacing()) %
                   offsets.size();
        for (int k = -3; k <= 3; ++k) {
            TrackSample at = curve.Evaluate(z.end + 25 + k * 2.0f);
            Vector3 p = at.position + at.right * (outside * (offsets[i] + 0.8f));
            for (int h = 0; h < 3; ++h)
                Prop(scene, "Tyre", root->transform(), h == 2 ? topTyre : tyre, rubber,
                     p + Vector3(0, -0.1f + h * 0.36f, 0));
        }
        TrackSample in = curve.Evaluate(z.start);
        Vector3 bp = in.position + in.right * (outside * (offsets[i] + 3)) + Vector3(0, 1.6f, 0);
        Prop(scene, "Board", root->transform(), box, boards[zoneIndex++ % 3], bp,
             Quaternion::LookRotation(Vector3(-in.forward.x, 0, -in.forward.z)), Vector3(6, 2.2f, 0.2f));
    }
}

}  // namespace game
