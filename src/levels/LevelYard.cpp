/*
 * Builds the driving yard and its furniture out of plain boxes. Nearly everything goes through
 * Box(), which makes the object, its mesh and, on request, its collider; the ground, the parking
 * bays and the props are combinations of such boxes. Heights are chosen so that asphalt lies at 0
 * and thin markings are stacked just above it.
 */
#include "levels/LevelYard.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace levels {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// Each call makes a new material, so callers that want boxes to share one keep the returned
// pointer.
std::shared_ptr<engine::Material> LevelYard::Paint(Color c, bool transparent) {
    auto m = std::make_shared<engine::Material>(
        engine::Shader::Find(transparent ? "Transparent/Diffuse" : "Standard"));
    m->SetColor(c);
    return m;
}

// `size` goes into the mesh and the collider and not into the transform's scale, so children of a
// box are not stretched. `yaw` is in degrees, and a null `tag` leaves the object's tag as it was
// created.
GameObject* LevelYard::Box(const std::string& name, engine::Transform* parent, Vector3 at, Vector3 size,
                           const std::shared_ptr<engine::Material>& material, bool solid, float yaw,
                           const char* tag) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalRotation(engine::Quaternion::Euler(0, yaw, 0));
    if (tag) go->tag = tag;
    if (solid) go->AddComponent<engine::BoxCollider>()->size = size;
    go->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshGenerator::Box(size);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

void LevelYard::BuildGround() {
    const float h = kYardHalfSize;
    GameObject* yard = scene.CreateGameObject("Yard");
    // The grass is 1 thick and centred at -0.55, so its top lies at -0.05, just under the
    // asphalt's top at 0; level tops would flicker. It reaches 30 m past the asphalt on each side.
    Box("Grass", yard->transform(), {0, -0.55f, 0}, {2 * h + 60, 1, 2 * h + 60},
        Paint({0.34f, 0.5f, 0.27f, 1}), true, 0, "Terrain");
    Box("Asphalt", yard->transform(), {0, -0.5f, 0}, {2 * h, 1, 2 * h}, Paint({0.25f, 0.25f, 0.27f, 1}), true,
        0, "Road");
    auto wall = Paint({0.72f, 0.7f, 0.66f, 1});
    // Each wall is centred 1 m outside the asphalt and runs 2 m past it at both ends, so
    // neighbouring walls overlap and close the corners.
    Box("WallNorth", yard->transform(), {0, 1, h + 1}, {2 * h + 4, 2, 1}, wall, true, 0, "Wall");
    Box("WallSouth", yard->transform(), {0, 1, -h - 1}, {2 * h + 4, 2, 1}, wall, true, 0, "Wall");
    Box("WallEast", yard->transform(), {h + 1, 1, 0}, {1, 2, 2 * h + 4}, wall, true, 0, "Wall");
    Box("WallWest", yard->transform(), {-h - 1, 1, 0}, {1, 2, 2 * h + 4}, wall, true, 0, "Wall");
    // Faint lane marks every 20 m so that speed and turning read on the screen.
    auto mark = Paint({0.55f, 0.55f, 0.5f, 1});
    // Eleven lines each way, from -100 to 100. They are 0.01 thick with their underside at asphalt
    // level and have no collider, so cars do not feel them.
    for (int i = -5; i <= 5; ++i) {
        const float at = static_cast<float>(i) * 20;
        Box("MarkX" + std::to_string(i), yard->transform(), {0, 0.005f, at}, {2 * h - 4, 0.01f, 0.15f}, mark,
            false);
        Box("MarkZ" + std::to_string(i), yard->transform(), {at, 0.005f, 0}, {0.15f, 0.01f, 2 * h - 4}, mark,
            false);
    }
}

ParkingSpot* LevelYard::Bay(engine::Transform* parent, Vector3 at, float yaw, float width) {
    GameObject* bay = scene.CreateGameObject("ParkingBay", parent);
    bay->transform()->SetLocalPosition(at);
    bay->transform()->SetLocalRotation(engine::Quaternion::Euler(0, yaw, 0));
    auto* spot = bay->AddComponent<ParkingSpot>();
    spot->width = width;
    // The length comes from the ParkingSpot itself, so the painted bay matches the length the
    // component holds.
    const float len = spot->length;
    auto line = Paint({0.97f, 0.97f, 0.97f, 1});
    auto yellow = Paint({1.0f, 0.82f, 0.1f, 1});
    Box("LineLeft", bay->transform(), {-width / 2, 0.02f, 0}, {0.15f, 0.02f, len}, line, false);
    Box("LineRight", bay->transform(), {width / 2, 0.02f, 0}, {0.15f, 0.02f, len}, line, false);
    // The yellow line marks the closed end at the bay's local +z; the mouth is at -z, and `yaw`
    // turns both.
    Box("LineEnd", bay->transform(), {0, 0.02f, len / 2}, {width + 0.15f, 0.02f, 0.15f}, yellow, false);
    Box("LineMouth", bay->transform(), {0, 0.02f, -len / 2}, {width + 0.15f, 0.02f, 0.15f}, line, false);
    // Its top at 0.02 is above the lane marks and below the bay lines at 0.03. It has a material
    // of its own, so recolouring it leaves the lines as they are.
    GameObject* fill = Box("Fill", bay->transform(), {0, 0.015f, 0}, {width - 0.2f, 0.01f, len - 0.2f},
                           Paint({1, 1, 1, 0.35f}, true), false);
    spot->fill = fill->GetComponent<engine::MeshRenderer>();
    return spot;
}

// `p.at` is the point on the ground, so each kind is raised here to the centre of its box.
void LevelYard::Prop(engine::Transform* parent, const LevelProp& p) {
    switch (p.kind) {
        case LevelProp::Kind::Cone: {
            // A light cone that a bump knocks over.
            GameObject* cone = Box("Cone", parent, p.at + Vector3(0, 0.35f, 0), {0.4f, 0.7f, 0.4f},
                                   Paint({1.0f, 0.45f, 0.05f, 1}), true, p.yaw);
            // The rigidbody is what lets the cone move; parked cars and barriers get only a
            // collider and stay put.
            cone->AddComponent<engine::Rigidbody>()->SetMass(4);
            break;
        }
        case LevelProp::Kind::ParkedCar: {
            const std::shared_ptr<engine::Material> colours[] = {
                Paint({0.7f, 0.1f, 0.1f, 1}), Paint({0.85f, 0.85f, 0.88f, 1}), Paint({0.15f, 0.3f, 0.6f, 1})};
            // The colour follows from the position, so the same level looks the same each time. At
            // x 2, z 5 the sum is 29, and 29 % 3 picks index 2, the blue. The absolute value keeps
            // negative positions from giving a negative index.
            const int pick = static_cast<int>(std::abs(p.at.x * 7 + p.at.z * 3)) % 3;
            GameObject* car = Box("ParkedCar", parent, p.at + Vector3(0, 0.6f, 0), {1.8f, 1.0f, 4.3f},
                                  colours[pick], true, p.yaw);
            // A child of the car's box, so it turns with `yaw`; being without a collider, it
            // leaves the lower box as the one that is hit.
            Box("Cabin", car->transform(), {0, 0.7f, -0.2f}, {1.55f, 0.5f, 2.1f},
                Paint({0.1f, 0.12f, 0.16f, 1}), false);
            break;
        }
        case LevelProp::Kind::Barrier:
            // The 8 m run along local z, so a yaw of 90 lays the barrier across, along x.
            Box("Barrier", parent, p.at + Vector3(0, 0.5f, 0), {0.5f, 1.0f, 8}, Paint({0.9f, 0.9f, 0.9f, 1}),
                true, p.yaw, "Wall");
            break;
    }
}

}  // namespace levels
