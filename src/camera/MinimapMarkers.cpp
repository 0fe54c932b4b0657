/*
 * LateUpdate rebuilds one mesh from the icons below the racers' pointers and switches off the
 * renderers it replaces. The icons it took over are remembered in taken_, which both lets later
 * frames recognise them and lets Release switch them on again when this component is disabled or
 * destroyed.
 */
#include "camera/MinimapMarkers.h"

#include <algorithm>

#include "camera/RacerMarkers.h"
#include "camera/RacerPointer.h"
#include "platform/core/Layers.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Shader.h"

ENGINE_REGISTER_COMPONENT(MinimapMarkers)

void MinimapMarkers::MakeBatch() {
    // Created without a parent and left unmoved: the mesh holds world positions, so any offset,
    // turn or scale here would shift the markers.
    engine::GameObject* go = scene()->CreateGameObject("MinimapMarkers");
    const int layer = engine::Layers::NameToLayer(Vorn::kMinimapLayer);
    if (layer >= 0) go->layer = layer;
    mesh_ = std::make_shared<engine::Mesh>("MinimapMarkers");
    // The vertices are rewritten every frame.
    mesh_->MarkDynamic();
    go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh_;
    // Vertex colours need a vertex-colour program; at full alpha the blend leaves the colour as is.
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/VertexColorTransparent"));
    material->SetColor(engine::Color::white());
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->sharedMaterials = {material};
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    batch_ = go;
}

void MinimapMarkers::LateUpdate() {
    if (!batch_) MakeBatch();
    vertices_.clear();
    colors_.clear();
    indices_.clear();
    // The player's own marker goes last, so it is drawn over any opponent's that it meets.
    std::vector<RacerPointer*> pointers = scene()->FindObjectsOfType<RacerPointer>();
    // Pointers for which the test is true move to the front, including those without a target; the
    // order within both groups is kept.
    std::stable_partition(pointers.begin(), pointers.end(), [](const RacerPointer* p) {
        return !p->target || !p->target->gameObject()->CompareTag("Player");
    });
    for (RacerPointer* pointer : pointers) {
        for (engine::MeshRenderer* icon : pointer->GetComponentsInChildren<engine::MeshRenderer>()) {
            auto* filter = icon->GetComponent<engine::MeshFilter>();
            const engine::Mesh* mesh = filter ? filter->sharedMesh.get() : nullptr;
            if (!mesh || mesh->vertexCount() == 0) continue;
            // An enabled icon is taken over here. On later frames it is found disabled, and only
            // its entry in taken_ tells it from one hidden elsewhere.
            if (icon->enabled()) {
                icon->SetEnabled(false);
                taken_.emplace_back(icon);
            } else if (std::find(taken_.begin(), taken_.end(), icon) == taken_.end()) {
                continue;  // switched off by someone else: stays hidden
            }
            const auto material = icon->sharedMaterial();
            const engine::Color32 color =
                engine::Color32::From(material ? material->color() : engine::Color::white());
            const engine::Matrix4x4 toWorld = icon->transform()->localToWorldMatrix();
            // Each icon's indices count from its own first vertex. After an icon of 4 vertices,
            // the next one's triangle 0, 1, 2 becomes 4, 5, 6.
            const int base = static_cast<int>(vertices_.size());
            for (const engine::Vector3& v : mesh->vertices())
                vertices_.push_back(toWorld.MultiplyPoint3x4(v));
            colors_.insert(colors_.end(), mesh->vertices().size(), color);
            for (int s = 0; s < mesh->subMeshCount(); ++s)
                for (int i : mesh->GetTriangles(s)) indices_.push_back(base + i);
        }
    }
    mesh_->Clear();
    mesh_->SetVertices(vertices_);
    mesh_->SetColors(colors_);
    mesh_->SetTriangles(indices_);
    // The markers move every frame, so old bounds could get the batch culled while markers are in
    // view.
    mesh_->RecalculateBounds();
}

void MinimapMarkers::Release() {
    for (const auto& icon : taken_)
        if (engine::MeshRenderer* r = icon.get()) r->SetEnabled(true);
    taken_.clear();
    // Without this the batch would go on showing the last copy beside the icons' own draws.
    if (mesh_) mesh_->Clear();
}

void MinimapMarkers::OnDisable() {
    Release();
}

void MinimapMarkers::OnDestroy() {
    // After OnDisable this finds taken_ empty and changes nothing more.
    Release();
    if (batch_) engine::Destroy(batch_.get());
}
