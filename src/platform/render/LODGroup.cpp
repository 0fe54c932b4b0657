/*
 * Decides, for one camera render, which renderers of each LOD group draw and which cast shadows. A
 * group turns its size, scale and distance into a height relative to the view and compares that
 * with its falling thresholds. LODSelection::Select does this for the enabled groups and keeps a
 * sorted table of renderers and flags, which Find then searches. Select has to run before the
 * queries of a render, since the table holds the last view it was given.
 */
#include "platform/render/LODGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LODGroup)

void LOD::Reflect(Reflector& r) {
    Field(r, "screenRelativeTransitionHeight", screenRelativeTransitionHeight);
    Field(r, "renderers", renderers);
}

void LODGroup::Reflect(Reflector& r) {
    Field(r, "size", size);
    Field(r, "localReferencePoint", localReferencePoint);
    Field(r, "shadowLOD", shadowLOD);
    Field(r, "shadowLODOffset", shadowLODOffset);
    Field(r, "lods", lods_);
}

// A threshold above the one before it is lowered to match: 0.6, 0.7, 0.2 becomes 0.6, 0.6, 0.2,
// and the height test then passes over the middle level.
void LODGroup::SetLODs(std::vector<LOD> lods) {
    lods_ = std::move(lods);
    for (size_t i = 1; i < lods_.size(); ++i)
        lods_[i].screenRelativeTransitionHeight =
            std::min(lods_[i].screenRelativeTransitionHeight, lods_[i - 1].screenRelativeTransitionHeight);
}

// Joins the world boxes of all levels, then divides by the largest scale axis because
// RelativeHeight multiplies by it again. A world side of 6 under scale 2 is stored as 3.
void LODGroup::RecalculateBounds() {
    Bounds all;
    bool any = false;
    for (const LOD& lod : lods_)
        for (const auto& ref : lod.renderers) {
            const Renderer* r = ref.get();
            if (!r) continue;
            Bounds b = r->worldBounds();
            // A box without extent would still stretch the union to wherever it lies.
            if (b.extents == Vector3::zero()) continue;
            if (!any) {
                all = b;
                any = true;
            } else {
                all.Encapsulate(b.min());
                all.Encapsulate(b.max());
            }
        }
    // With nothing to measure, the size and reference point stay as they were.
    if (!any) return;
    const Vector3 s = transform()->lossyScale();
    const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z), 1e-6f});
    const Vector3 side = all.size();
    size = std::max({side.x, side.y, side.z}) / scale;
    localReferencePoint = transform()->InverseTransformPoint(all.center);
}

// Size 2 at scale 1, y scale 1, distance 10 and bias 1 gives 2 * 1 * 0.5 / 10 = 0.1.
float LODGroup::RelativeHeight(Vector3 cameraPosition, float projectionYScale, bool orthographic,
                               float bias) const {
    const Vector3 s = transform()->lossyScale();
    const float worldSize = size * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // The picture spans 2 / m(1,1) world units across its height: at the camera's distance for a
    // perspective view, everywhere for an orthographic one.
    float height = worldSize * std::fabs(projectionYScale) * 0.5f;
    if (!orthographic) {
        const float distance =
            (transform()->TransformPoint(localReferencePoint) - cameraPosition).magnitude();
        // The floor avoids a division by zero when the camera sits on the reference point.
        height /= std::max(distance, 1e-4f);
    }
    return height * bias;
}

int LODGroup::LevelFor(Vector3 cameraPosition, float projectionYScale, bool orthographic, float bias) const {
    if (lods_.empty()) return -1;
    // A forced level skips the height test, so the group is not culled; an index past the end
    // means the coarsest level.
    if (forced_ >= 0) return std::min(forced_, lodCount() - 1);
    const float h = RelativeHeight(cameraPosition, projectionYScale, orthographic, bias);
    for (int i = 0; i < lodCount(); ++i)
        if (h >= lods_[static_cast<size_t>(i)].screenRelativeTransitionHeight) return i;
    return -1;
}

void LODSelection::Select(Scene& scene, Vector3 cameraPosition, float projectionYScale, bool orthographic,
                          float bias) {
    members_.clear();
    for (LODGroup* g : scene.FindObjectsOfType<LODGroup>()) {
        if (!g->enabled()) continue;
        const int view = g->LevelFor(cameraPosition, projectionYScale, orthographic, bias);
        // View level 1 of 3 with offset 1 and shadowLOD 0 casts from level 2. A negative offset
        // counts as 0, and a culled group casts nothing.
        const int shadow = view < 0 ? -1
                                    : std::min(std::max(view + std::max(g->shadowLODOffset, 0), g->shadowLOD),
                                               g->lodCount() - 1);
        const auto& lods = g->GetLODs();
        for (int i = 0; i < g->lodCount(); ++i) {
            // Renderers of unpicked levels are entered too, with flags 0: Find takes a missing
            // entry to mean a renderer without a group.
            const unsigned flags = (i == view ? kDraws : 0u) | (i == shadow ? kCasts : 0u);
            for (const auto& ref : lods[static_cast<size_t>(i)].renderers)
                if (const Renderer* r = ref.get()) members_.emplace_back(r, flags);
        }
    }
    // A renderer listed in several levels draws when any of them is picked.
    std::sort(members_.begin(), members_.end());
    // Sorting has put equal renderers side by side, so one pass merges their flags in place.
    size_t out = 0;
    for (size_t i = 0; i < members_.size(); ++i) {
        if (out > 0 && members_[out - 1].first == members_[i].first) {
            members_[out - 1].second |= members_[i].second;
        } else {
            members_[out++] = members_[i];
        }
    }
    members_.resize(out);
}

bool LODSelection::Find(const Renderer* r, unsigned flag) const {
    auto it = std::lower_bound(members_.begin(), members_.end(), r,
                               [](const auto& m, const Renderer* key) { return m.first < key; });
    // Renderers of a disabled group are missing here as well, so all its levels draw unless
    // another enabled group lists them.
    if (it == members_.end() || it->first != r) return true;
    return (it->second & flag) != 0;
}

}  // namespace engine
