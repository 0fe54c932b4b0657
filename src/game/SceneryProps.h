// What every kind of trackside scenery is made of: a placement generator of its own (so scenery
// never disturbs a seeded race), plain lit materials, props that draw a shared mesh, and the
// ground height under a point.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Core.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "track/TrackTerrain.h"

namespace game {

struct Placement {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

std::shared_ptr<engine::Material> PlainMaterial(engine::Color c);

engine::GameObject* Prop(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                         const std::shared_ptr<engine::Mesh>& mesh,
                         const std::shared_ptr<engine::Material>& mat, engine::Vector3 pos,
                         engine::Quaternion rot = engine::Quaternion::identity(),
                         engine::Vector3 scale = engine::Vector3::one());

float GroundAt(const TrackTerrain& t, float x, float z);

}  // namespace game
