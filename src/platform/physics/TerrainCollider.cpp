/*
 * Turns terrain data into a height-field shape and finds the ground material under a point. The
 * collider's own data comes first, then that of the Terrain on the same object; DescribeShape and
 * ShapeKey get it through data(), while MaterialAt repeats the same order with raw pointers.
 */
#include "platform/physics/TerrainCollider.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Terrain.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TerrainCollider)

std::shared_ptr<TerrainData> TerrainCollider::data() const {
    if (terrainData) return terrainData;
    if (Terrain* t = GetComponent<Terrain>()) return t->terrainData;
    return nullptr;
}

void TerrainCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    Field(r, "terrainData", terrainData);
}

bool TerrainCollider::DescribeShape(ShapeDesc& out) const {
    std::shared_ptr<TerrainData> d = data();
    // Without data there is no shape to build, and out is left untouched.
    if (!d) return false;
    // The shape keeps its own copy in metres (Bullet reads the heights in place while it runs).
    auto field = std::make_shared<HeightFieldData>();
    field->resolution = d->heightmapResolution();
    field->size = d->size();
    field->heights.resize(static_cast<size_t>(field->resolution) * static_cast<size_t>(field->resolution));
    for (int z = 0; z < field->resolution; ++z)
        for (int x = 0; x < field->resolution; ++x)
            field->heights[static_cast<size_t>(z) * static_cast<size_t>(field->resolution) +
                           static_cast<size_t>(x)] = d->GetHeight(x, z);
    out.kind = ShapeDesc::Kind::HeightField;
    out.heightField = std::move(field);
    return true;
}

const std::shared_ptr<PhysicMaterial>& TerrainCollider::MaterialAt(Vector3 worldPoint) const {
    // Looked up for every wheel on the terrain every step: no copies of the data's handle.
    const TerrainData* d = terrainData.get();
    // Must keep the same precedence as data(), or the material could come from a different terrain
    // than the shape.
    if (!d)
        if (const Terrain* t = GetComponent<Terrain>()) d = t->terrainData.get();
    if (!d) return activeMaterial();
    Vector3 local = worldPoint - transform()->position();
    Vector3 size = d->size();
    int layer = d->DominantLayer(local.x / size.x, local.z / size.z);
    if (layer < 0) return activeMaterial();
    // A reference into the data's layer list, so the result holds only until the layers are
    // replaced.
    const auto& m = d->terrainLayers()[static_cast<size_t>(layer)].physicMaterial;
    return m ? m : activeMaterial();
}

size_t TerrainCollider::ShapeKey() const {
    std::shared_ptr<TerrainData> d = data();
    if (!d) return 0;
    // The address changes the key when other data is assigned, the version when the same data is
    // edited: going from version 4 to 5 raises the key by 1.
    return std::hash<const void*>{}(d.get()) * 31u + static_cast<size_t>(d->version());
}

}  // namespace engine
