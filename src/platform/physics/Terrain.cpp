/*
 * Places shared TerrainData in the scene, finds the enabled terrains of the active scene, and
 * turns world points into the data's normalised coordinates.
 */
#include "platform/physics/Terrain.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/TerrainCollider.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Terrain)

std::vector<Terrain*> Terrain::activeTerrains() {
    std::vector<Terrain*> out;
    // ActiveScene() is only asked for once an engine exists; before that the list is empty.
    if (!Engine::Current()) return out;
    for (Terrain* t : ActiveScene().FindObjectsOfType<Terrain>())
        if (t->enabled()) out.push_back(t);
    return out;
}

Terrain* Terrain::activeTerrain() {
    if (!Engine::Current()) return nullptr;
    return ActiveScene().FindObjectOfTypeWhere<Terrain>([](const Terrain& t) { return t.enabled(); });
}

Vector3 Terrain::GetPosition() const {
    return transform()->position();
}

float Terrain::SampleHeight(Vector3 worldPosition) const {
    if (!terrainData) return 0;
    Vector3 local = worldPosition - GetPosition();
    Vector3 s = terrainData->size();
    // Dividing by the extent gives 0..1 across the terrain: with its corner at x = 20 and a size
    // of 100, world x = 45 samples at 0.25. Points beyond the edge take the edge's height.
    return terrainData->GetInterpolatedHeight(local.x / s.x, local.z / s.z);
}

TerrainCollider* Terrain::collider() const {
    return GetComponent<TerrainCollider>();
}

void Terrain::Reflect(Reflector& r) {
    Field(r, "terrainData", terrainData);
}

}  // namespace engine
