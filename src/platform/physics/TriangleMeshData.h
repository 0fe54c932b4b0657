#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/math/Vector.h"

namespace engine {

// Triangles for mesh colliders, in the collider object's frame. Shared (as an asset) so that many
// colliders use one copy; bump `version` after changing the data so colliders rebuild.
struct TriangleMeshData : public Asset {
    std::vector<Vector3> vertices;
    std::vector<int> indices;  // three per triangle
    uint64_t version = 0;
};

}  // namespace engine
