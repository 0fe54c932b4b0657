/*
 * Supplies the pieces trackside scenery is assembled from: a single-colour lit material, an object
 * that draws a mesh the caller shares between props, and the terrain height to stand it on.
 */
#include "game/SceneryProps.h"

#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace game {

std::shared_ptr<engine::Material> PlainMaterial(engine::Color c) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    m->SetColor(c);
    return m;
}

engine::GameObject* Prop(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                         const std::shared_ptr<engine::Mesh>& mesh,
                         const std::shared_ptr<engine::Material>& mat, engine::Vector3 pos,
                         engine::Quaternion rot, engine::Vector3 scale) {
    engine::GameObject* go = scene.CreateGameObject(name, parent);
    // Position and rotation are in world space even under a parent, but the scale is local.
    go->transform()->SetPositionAndRotation(pos, rot);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
    return go;
}

float GroundAt(const TrackTerrain& t, float x, float z) {
    const auto& d = *t.data;
    // The terrain takes fractions of its size: 100 in from the corner of a 400-wide terrain is
    // 0.25.
    return t.corner.y + d.GetInterpolatedHeight((x - t.corner.x) / d.size().x, (z - t.corner.z) / d.size().z);
}

}  // namespace game
