/*
 * Wheel contacts become quads of a single mesh. AddSkidMark writes a section into the next ring
 * slot and links it to the strip's previous one, BuildQuad fills that slot's share of the CPU
 * arrays, and LateUpdate uploads the arrays once if anything changed. The ring and mesh are
 * created on first need, so a mark may be added before Awake has run.
 */
#include "vehicle/Skidmark.h"

using engine::Vector3;
using engine::Vector4;

ENGINE_REGISTER_COMPONENT(Skidmark)

void Skidmark::Reflect(engine::Reflector& r) {
    engine::Field(r, "skidmarksMaterial", skidmarksMaterial);
}

void Skidmark::Awake() {
    EnsureSetUp();
}

// Zeroed indices collapse an unused slot's triangles onto vertex 0, so it draws nothing although
// the whole array is uploaded.
void Skidmark::AllocateArrays() {
    vertices.assign(MAX_MARKS * 4, Vector3{});
    normals.assign(MAX_MARKS * 4, Vector3{});
    tangents.assign(MAX_MARKS * 4, Vector4{});
    colors.assign(MAX_MARKS * 4, engine::Color32{});
    uvs.assign(MAX_MARKS * 4, engine::Vector2{});
    triangles.assign(MAX_MARKS * 6, 0);
}

// Returns at once when the ring and mesh exist. Otherwise the object's own filter and renderer are
// reused, and added only if absent.
void Skidmark::EnsureSetUp() {
    if (static_cast<int>(skidmarks.size()) == MAX_MARKS && marksMesh) return;
    skidmarks.assign(MAX_MARKS, MarkSection{});
    engine::GameObject* go = gameObject();
    auto* filter = go->GetComponent<engine::MeshFilter>();
    if (!filter) filter = go->AddComponent<engine::MeshFilter>();
    auto* renderer = go->GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = go->AddComponent<engine::MeshRenderer>();
    mf = filter;
    mr = renderer;
    marksMesh = std::make_shared<engine::Mesh>("Skidmarks");
    marksMesh->MarkDynamic();
    filter->sharedMesh = marksMesh;
    AllocateArrays();
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    renderer->useLightProbes = false;
    if (skidmarksMaterial) renderer->SetSharedMaterial(skidmarksMaterial);
}

int Skidmark::AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex) {
    EnsureSetUp();
    if (intensity > 1) intensity = 1;
    if (intensity < 0) return -1;
    // An index from outside the ring cannot name a section; it starts a new strip instead of
    // reading past the ring.
    if (lastIndex < -1 || lastIndex >= MAX_MARKS) lastIndex = -1;

    if (lastIndex > 0 && (pos - skidmarks[lastIndex].Pos).sqrMagnitude() < MIN_SQR_DISTANCE) return lastIndex;

    MarkSection& c = skidmarks[markIndex];
    c.Pos = pos + normal * GROUND_OFFSET;
    c.Normal = normal;
    // Truncated, not rounded: 0.5 gives 127. BuildQuad uses the value as vertex alpha.
    c.Intensity = static_cast<int>(intensity * 255.0f);
    c.LastIndex = lastIndex;

    if (lastIndex != -1) {
        MarkSection& l = skidmarks[lastIndex];
        // The cross product of travel and normal points across the strip. Travel along +z on level
        // ground gives d = -x, so Posl lies 0.175 m to the left and Posr as far to the right.
        Vector3 d = Vector3::Cross(c.Pos - l.Pos, normal).normalized();
        Vector3 half = d * (MARK_WIDTH * 0.5f);
        c.Posl = c.Pos + half;
        c.Posr = c.Pos - half;
        c.Tangent = Vector4{d.x, d.y, d.z, 1};
        if (l.LastIndex == -1) {
            l.Tangent = c.Tangent;
            l.Posl = c.Pos + half;
            l.Posr = c.Pos - half;
        }
    }
    BuildQuad(markIndex);

    int added = markIndex;
    // After slot 1023 comes slot 0, which overwrites the oldest section.
    markIndex = (markIndex + 1) % MAX_MARKS;
    return added;
}

// Slot i owns four vertices and six indices: slot 5 has vertices 20 to 23 and indices 30 to 35.
// Both ends are copied in, so the quad keeps its shape after the previous section's slot is
// reused. A strip's first section has nothing to join and gets no quad.
void Skidmark::BuildQuad(int i) {
    const MarkSection& c = skidmarks[i];
    if (c.LastIndex == -1) return;
    const MarkSection& l = skidmarks[c.LastIndex];
    int v = i * 4;
    vertices[v + 0] = l.Posl;
    vertices[v + 1] = l.Posr;
    vertices[v + 2] = c.Posl;
    vertices[v + 3] = c.Posr;
    normals[v + 0] = normals[v + 1] = l.Normal;
    normals[v + 2] = normals[v + 3] = c.Normal;
    tangents[v + 0] = tangents[v + 1] = l.Tangent;
    tangents[v + 2] = tangents[v + 3] = c.Tangent;
    auto la = static_cast<uint8_t>(l.Intensity);
    auto ca = static_cast<uint8_t>(c.Intensity);
    colors[v + 0] = colors[v + 1] = engine::Color32{0, 0, 0, la};
    colors[v + 2] = colors[v + 3] = engine::Color32{0, 0, 0, ca};
    uvs[v + 0] = {0, 0};
    uvs[v + 1] = {1, 0};
    uvs[v + 2] = {0, 1};
    uvs[v + 3] = {1, 1};
    int t = i * 6;
    triangles[t + 0] = v;
    triangles[t + 1] = v + 2;
    triangles[t + 2] = v + 1;
    triangles[t + 3] = v + 2;
    triangles[t + 4] = v + 3;
    triangles[t + 5] = v + 1;
    updated = true;
}

void Skidmark::ClearSkidmarks() {
    EnsureSetUp();
    // The mesh is emptied directly, so no upload is left pending. Since the sections stay, a strip
    // in progress can still be continued by its last index.
    marksMesh->Clear();
    AllocateArrays();
    updated = false;
}

void Skidmark::LateUpdate() {
    if (!updated || !marksMesh) return;
    updated = false;
    marksMesh->SetVertices(vertices);
    marksMesh->SetNormals(normals);
    marksMesh->SetTangents(tangents);
    marksMesh->SetTriangles(triangles);
    marksMesh->SetColors(colors);
    marksMesh->SetUVs(uvs);
    // Marks can be anywhere on the track, so the mesh is never culled. Our mesh recomputes its
    // bounds on every vertex upload, so the big box is put back each time.
    marksMesh->SetBounds(engine::Bounds(Vector3{}, Vector3{10000, 10000, 10000}));
    haveSetBounds = true;
    if (auto* filter = mf.get()) filter->sharedMesh = marksMesh;
    ++uploads_;
}
