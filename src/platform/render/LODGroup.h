// Levels of detail for one object: each level lists the renderers that draw it and the smallest
// screen-relative height (the object's size over the height of the view, 0..1) at which it still
// draws. Every camera render picks one level per group from how tall the group stands in its
// picture: the first level whose threshold the group reaches; below the last level's threshold
// nothing of the group draws. Renderers of the other levels are left out of that render, shadows
// included. The sun's shadow map draws the level picked for the camera, made `shadowLODOffset`
// levels coarser, or `shadowLOD`, whichever is coarser (a shadow map's texels hide the fine detail
// anyway).
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "platform/math/Vector.h"

namespace engine {

class Renderer;
class Scene;

struct LOD {
    LOD() = default;
    LOD(float height, std::vector<Ref<Renderer>> r)
        : screenRelativeTransitionHeight(height), renderers(std::move(r)) {}
    float screenRelativeTransitionHeight = 0;  // draws while the group is at least this tall on screen
    std::vector<Ref<Renderer>> renderers;
    void Reflect(Reflector& r);
};

class LODGroup : public Component {
    ENGINE_COMPONENT(LODGroup)
  public:
    // The group's size (its largest side) and centre in its own frame; RecalculateBounds measures
    // them from the renderers of every level.
    float size = 1;
    Vector3 localReferencePoint;
    // The most detailed level the shadow map draws, and how many levels coarser than the camera's
    // its pick is (the shadow of a far group, a few texels big, needs even less than its picture).
    int shadowLOD = 0;
    int shadowLODOffset = 0;

    // Levels from the most detailed; thresholds are kept falling (a level never asks for a taller
    // group than the one before it).
    void SetLODs(std::vector<LOD> lods);
    const std::vector<LOD>& GetLODs() const { return lods_; }
    int lodCount() const { return static_cast<int>(lods_.size()); }
    void RecalculateBounds();
    // Draws `index` whatever the distance (-1: picked by the camera again).
    void ForceLOD(int index) { forced_ = index; }

    // How tall the group stands in a picture: a projection's y scale (m(1,1)), orthographic or
    // perspective, seen from `cameraPosition`, times `bias` (above 1 keeps detail further off).
    float RelativeHeight(Vector3 cameraPosition, float projectionYScale, bool orthographic, float bias) const;
    // The level a camera with that view draws, or -1 when the group is culled.
    int LevelFor(Vector3 cameraPosition, float projectionYScale, bool orthographic, float bias) const;

    void Reflect(Reflector& r) override;

  private:
    std::vector<LOD> lods_;
    int forced_ = -1;
};

// What one camera render draws of every group in a scene: built once per render, asked once per
// renderer. Renderers that belong to no group always draw.
class LODSelection {
  public:
    void Select(Scene& scene, Vector3 cameraPosition, float projectionYScale, bool orthographic, float bias);
    bool Draws(const Renderer* r) const { return Find(r, kDraws); }
    bool CastsShadow(const Renderer* r) const { return Find(r, kCasts); }

  private:
    static constexpr unsigned kDraws = 1, kCasts = 2;
    bool Find(const Renderer* r, unsigned flag) const;
    std::vector<std::pair<const Renderer*, unsigned>> members_;  // sorted by renderer
};

}  // namespace engine
