// Procedural meshes for bikes, riders, props and tracks. Every generator gives unit normals,
// tangents, uvs, bounds and clockwise front faces seen from outside.
#pragma once

#include <memory>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshGenerator {
  public:
    // Centred on the origin.
    static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one());
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int longitude = 24, int latitude = 16);
    // Upright along y, centred, with the caps asked for (a cap nobody can see, one standing on the
    // ground or buried in what sits on it, need not be drawn).
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                          bool topCap = true, bool bottomCap = true);
    // Upright along y, total height including both caps (a height below 2 * radius gives a sphere).
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                         int latitude = 16);
    // Lies in the xz plane facing +y.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int xSegments = 10,
                                       int zSegments = 10);

    // Sweeps a cross-section along a path. Profile points are (across, up) offsets in each path
    // point's frame, whose right axis is up x forward. A profile running from left to right faces
    // up (a road); one running upwards faces left (a wall's left side). `ups` may be empty (world
    // up) or give one up direction per path point (banking). u runs 0..1 across the profile, v is
    // the distance along the path times vPerMetre.
    static std::shared_ptr<Mesh> Extrude(const std::vector<Vector3>& path,
                                         const std::vector<Vector2>& profile,
                                         const std::vector<Vector3>& ups = {}, float vPerMetre = 1.0f,
                                         bool closed = false);
    // A flat strip of the given width centred on the path (roads, skid strips).
    static std::shared_ptr<Mesh> Ribbon(const std::vector<Vector3>& path, float width,
                                        const std::vector<Vector3>& ups = {}, float vPerMetre = 1.0f,
                                        bool closed = false);
};

}  // namespace engine
