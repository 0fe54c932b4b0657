/*
 * Makes the boxes the world is assembled from. Lit returns a shared material that callers pass to
 * many blocks, and Block gives collider and mesh the same size, so what is seen and what is hit
 * agree.
 */
#include "world/WorldBlocks.h"

#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace world {

std::shared_ptr<engine::Material> Lit(engine::Color c) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    m->SetColor(c);
    return m;
}

engine::GameObject* Block(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                          engine::Vector3 at, engine::Vector3 size,
                          const std::shared_ptr<engine::Material>& material, bool solid, const char* tag,
                          float heading) {
    engine::GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(at);
    if (heading != 0) go->transform()->SetLocalRotation(engine::Quaternion::Euler(0, heading, 0));
    // With a null tag the object keeps the one it was created with.
    if (tag) go->tag = tag;
    // The size goes into the collider and mesh, not the transform's scale, so a child hung under a
    // block is not stretched.
    if (solid) go->AddComponent<engine::BoxCollider>()->size = size;
    go->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshGenerator::Box(size);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

}  // namespace world
