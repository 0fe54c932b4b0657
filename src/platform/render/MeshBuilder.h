// Builds one mesh out of many placed, coloured pieces, so a model made of dozens of parts draws in
// one call per material. Pieces are meshes (a box, a cylinder...) carried by a matrix, surfaces of
// revolution (tyres, discs, lamps) and tubes between two points (frames, forks, bars); each vertex
// keeps its piece's colour, which lit materials multiply in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshBuilder {
  public:
    explicit MeshBuilder(int submeshes = 1);

    // Adds `mesh` moved by `m` (normals follow, non-uniform scales included) into `submesh`.
    void Add(const Mesh& mesh, const Matrix4x4& m, Color32 color, int submesh = 0);
    // A surface of revolution about the x axis of `m`: each profile point is (x along the axis,
    // radius). The profile runs from one side to the other; consecutive points make a ring band,
    // and the surface faces away from the axis where x increases along the profile.
    void AddLathe(const std::vector<Vector2>& profile, int segments, const Matrix4x4& m, Color32 color,
                  int submesh = 0);
    // A round tube from `a` to `b` (capped), in the builder's space.
    void AddTube(Vector3 a, Vector3 b, float radius, int segments, Color32 color, int submesh = 0);
    // A closed skin through cross-sections (car bodies, cabins): every ring has the same number of
    // points, consecutive rings are joined point to point, the last point of a ring to its first,
    // and the end rings are capped flat. Faces look away from the middle of their rings. Two equal
    // neighbouring points make a crease (the shading does not round it).
    void AddLoft(const std::vector<std::vector<Vector3>>& rings, Color32 color, int submesh = 0);
    // The same through open rows of points (a roof panel, a stripe): a strip whose faces look away
    // from `inside`.
    void AddStrip(const std::vector<std::vector<Vector3>>& rows, Vector3 inside, Color32 color,
                  int submesh = 0);

    // A coarser build for a lower level of detail: lathes and tubes keep `segmentScale` of their
    // segments, and pieces thinner than `smallestPart` metres (a piece's middle side, a tube's
    // diameter) are left out. Pieces added before keep their detail.
    void SetDetail(float segmentScale, float smallestPart);
    float segmentScale() const { return segmentScale_; }
    float smallestPart() const { return smallestPart_; }
    // `segments` at this builder's detail (never fewer than 4).
    int Segments(int segments) const;

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int triangleCount() const;
    std::shared_ptr<Mesh> Build(const std::string& name) const;

  private:
    void AddSkin(const std::vector<std::vector<Vector3>>& rings, bool closed, const Vector3* inside,
                 Color32 color, int submesh);

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Color32> colors_;
    std::vector<std::vector<int>> triangles_;
    float segmentScale_ = 1, smallestPart_ = 0;
};

}  // namespace engine
