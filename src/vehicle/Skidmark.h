// The motorbike simulation: controller, wheels and the surfaces under them, skid marks, the road
// skid trail, and the code-built bikes and test track used to ride them.
//
// Skidmark draws every tyre mark of a scene as one dynamic mesh. Sections live in a fixed ring, so
// a long race never grows memory: the oldest marks are overwritten first.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

class Skidmark : public engine::Component {
    ENGINE_COMPONENT(Skidmark)
  public:
    // Skid marks are only ever seen.
    unsigned PresentationHooks() const override { return kLateUpdateHook; }
    static constexpr int MAX_MARKS = 1024;         // sections in the ring
    static constexpr float MARK_WIDTH = 0.35f;     // strip width, m
    static constexpr float GROUND_OFFSET = 0.02f;  // lift along the ground normal, m
    static constexpr float MIN_DISTANCE = 1.0f;    // spacing of sections of one strip, m
    static constexpr float MIN_SQR_DISTANCE = MIN_DISTANCE * MIN_DISTANCE;

    struct MarkSection {
        engine::Vector3 Pos;  // ground point lifted by GROUND_OFFSET
        engine::Vector3 Normal;
        engine::Vector4 Tangent;  // across the strip, w = 1
        engine::Vector3 Posl;
        engine::Vector3 Posr;
        int Intensity = 0;  // 0..255
        int LastIndex = 0;  // previous section of the strip, -1 for a strip's first
    };

    std::shared_ptr<engine::Material> skidmarksMaterial;
    int markIndex = 0;  // 0..MAX_MARKS-1, next slot written
    std::vector<MarkSection> skidmarks;
    std::shared_ptr<engine::Mesh> marksMesh;
    engine::Ref<engine::MeshRenderer> mr;
    engine::Ref<engine::MeshFilter> mf;
    std::vector<engine::Vector3> vertices;  // four per ring slot
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector4> tangents;
    std::vector<engine::Color32> colors;
    std::vector<engine::Vector2> uvs;
    std::vector<int> triangles;  // six per ring slot
    bool updated = false;
    bool haveSetBounds = false;

    // Adds a section that continues the strip ending at `lastIndex` (-1 starts a strip) and returns
    // the index to pass next time; -1 when nothing was added because the intensity was negative.
    int AddSkidMark(engine::Vector3 pos, engine::Vector3 normal, float intensity, int lastIndex);
    // Empties what is drawn; the ring position and the sections stay.
    void ClearSkidmarks();

    // Mesh uploads so far (at most one a frame).
    int uploadCount() const { return uploads_; }

    void Reflect(engine::Reflector& r) override;
    void Awake() override;
    void LateUpdate() override;

  private:
    void EnsureSetUp();
    void AllocateArrays();
    void BuildQuad(int i);
    int uploads_ = 0;
};
