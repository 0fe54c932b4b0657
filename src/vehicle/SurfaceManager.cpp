/*
 * Lists the fields of both kinds of surface entry, and the two tables that hold them, for the
 * engine's reflection.
 */
#include "vehicle/SurfaceManager.h"

ENGINE_REGISTER_COMPONENT(SurfaceManager)

void SurfaceManager::TerrainSurface::Reflect(engine::Reflector& r) {
    engine::Field(r, "surfaceName", surfaceName);
    engine::Field(r, "surfaceType", surfaceType);
    engine::Field(r, "texture", texture);
    engine::Field(r, "skidParticle", skidParticle);
    engine::Field(r, "skidSound", skidSound);
    engine::Field(r, "allowSkidmark", allowSkidmark);
}

// Matches the terrain entry except that physicMaterial takes the place of texture.
void SurfaceManager::PhysicMaterialSurface::Reflect(engine::Reflector& r) {
    engine::Field(r, "surfaceName", surfaceName);
    engine::Field(r, "surfaceType", surfaceType);
    engine::Field(r, "physicMaterial", physicMaterial);
    engine::Field(r, "skidParticle", skidParticle);
    engine::Field(r, "skidSound", skidSound);
    engine::Field(r, "allowSkidmark", allowSkidmark);
}

// Only the tables are named here; a field added to an entry struct needs its own line in that
// struct's Reflect.
void SurfaceManager::Reflect(engine::Reflector& r) {
    engine::Field(r, "terrainSurfaceTypes", terrainSurfaceTypes);
    engine::Field(r, "physicMaterialSurface", physicMaterialSurface);
}
