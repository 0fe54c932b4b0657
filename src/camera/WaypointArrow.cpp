/*
 * Steers a separate arrow object from the racer's own Statistics, and builds a mesh for such an
 * object in code. Each frame the update first matches the arrow's visibility to the race state,
 * then eases its heading towards the current path node. The model part does its work once, in
 * Awake, and shares no state with the steering.
 */
#include "camera/WaypointArrow.h"

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"

ENGINE_REGISTER_COMPONENT(WaypointArrow)
ENGINE_REGISTER_COMPONENT(WaypointArrowModel)

void WaypointArrow::Start() {
    _stats = GetComponent<Vorn::Statistics>();
    // A reference assigned beforehand stays when the scene has no object of that name.
    if (engine::GameObject* arrow = scene()->Find("WaypointArrow", true)) waypointArrow = arrow;
}

void WaypointArrow::Update() {
    engine::GameObject* arrow = waypointArrow.get();
    const Vorn::Statistics* stats = _stats.get();
    // With no path yet, the arrow keeps whatever visibility it had.
    if (!arrow || !stats || stats->path.empty()) return;
    const RaceManager* rm = RaceManager::instance.get();
    const bool active = show && rm && rm->raceStarted && !rm->raceCompleted;
    if (arrow->activeSelf() != active) arrow->SetActive(active);
    if (!active) return;
    const int n = static_cast<int>(stats->path.size());
    // A node number past the end points at the last node; the empty check above keeps n - 1 from
    // going negative.
    const int node = std::clamp(stats->currentNodeNumber, 0, n - 1);
    const engine::Transform* next = stats->path[static_cast<size_t>(node)].get();
    if (!next) return;
    engine::Transform* t = arrow->transform();
    const engine::Vector3 to = next->position() - t->position();
    // Almost on the node there is no usable direction, so the last heading stays.
    if (to.sqrMagnitude() < 1e-8f) return;
    const engine::Quaternion wanted = engine::Quaternion::LookRotation(to);
    // Covers a share of the remaining turn: at speed 2 and a 0.02 s frame, 4%. The clamp prevents
    // overshoot in frames over half a second.
    const engine::Quaternion turned = engine::Quaternion::Slerp(
        t->rotation(), wanted, engine::Mathf::Clamp01(engine::Time::deltaTime() * rotateSpeed));
    // Keeps only the yaw, so the arrow stays level when the node is higher or lower.
    t->SetRotation(engine::Quaternion::Euler(0, turned.eulerAngles().y, 0));
}

void WaypointArrow::Reflect(engine::Reflector& r) {
    engine::Field(r, "_stats", _stats);
    engine::Field(r, "waypointArrow", waypointArrow);
    engine::Field(r, "rotateSpeed", rotateSpeed);
    engine::Field(r, "show", show);
}

void WaypointArrowModel::Awake() {
    // An object that already has a mesh filter is left untouched, colour included.
    if (GetComponent<engine::MeshFilter>()) return;
    // A flat-bottomed wedge with a raised spine, so its direction reads from behind and above.
    const float l = length, w = length * 0.45f, h = length * 0.3f;
    auto mesh = std::make_shared<engine::Mesh>();
    // At length 0.6 the tip is at z 0.36 and the rear corners at -0.24, 0.27 to each side.
    const std::vector<engine::Vector3> v = {
        {0, 0, l * 0.6f}, {w, 0, -l * 0.4f}, {0, 0, -l * 0.2f}, {-w, 0, -l * 0.4f}, {0, h, -l * 0.2f},
    };
    // Each triangle twice, once per winding, so the arrow shows from any side.
    const std::vector<int> faces = {0, 1, 4, 0, 4, 3, 1, 2, 4, 2, 3, 4, 0, 2, 1, 0, 3, 2};
    std::vector<engine::Vector3> verts;
    std::vector<int> tris;
    for (size_t i = 0; i < faces.size(); i += 3) {
        for (int k = 0; k < 3; ++k)
            verts.push_back(v[static_cast<size_t>(faces[i + static_cast<size_t>(k)])]);
        // First index of this triangle's six vertices: 0, then 6, then 12. Sharing none between
        // faces keeps each face's normal flat.
        const int b = static_cast<int>(verts.size()) - 3;
        tris.insert(tris.end(), {b, b + 1, b + 2});
        for (int k = 2; k >= 0; --k)
            verts.push_back(v[static_cast<size_t>(faces[i + static_cast<size_t>(k)])]);
        tris.insert(tris.end(), {b + 3, b + 4, b + 5});
    }
    mesh->SetVertices(std::move(verts));
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    gameObject()->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    material->SetColor(color);
    gameObject()->AddComponent<engine::MeshRenderer>()->sharedMaterials = {material};
}

void WaypointArrowModel::Reflect(engine::Reflector& r) {
    engine::Field(r, "length", length);
    engine::Field(r, "color", color);
}
