#include "camera/RacerMarkers.h"

#include "camera/RacerName.h"
#include "camera/RacerPointer.h"
#include "platform/assets/Resources.h"
#include "platform/core/Layers.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/TextMesh.h"

namespace Vorn {
namespace {

engine::TextMesh* Label(engine::GameObject& root, const char* name, engine::Vector3 at, int fontSize,
                        engine::Color color) {
    engine::GameObject* go = root.scene()->CreateGameObject(name, root.transform());
    go->transform()->SetLocalPosition(at);
    auto* text = go->AddComponent<engine::TextMesh>();
    text->fontSize = fontSize;
    text->characterSize = 0.1f;
    text->anchor = engine::TextAnchor::MiddleCenter;
    text->alignment = engine::TextAlignment::Center;
    text->color = color;
    return text;
}

// A flat arrow pointing along +z, drawn from both sides (seen from above by the minimap camera).
std::shared_ptr<engine::Mesh> ArrowMesh(float size) {
    auto mesh = std::make_shared<engine::Mesh>();
    const float s = size;
    mesh->SetVertices({{0, 0, s}, {0.7f * s, 0, -0.7f * s}, {0, 0, -0.35f * s}, {-0.7f * s, 0, -0.7f * s}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

const bool registered = [] {
    engine::Resources::RegisterTemplate(kRacerNameTemplate,
                                        [](engine::GameObject& root) { BuildRacerNameTag(root); });
    engine::Resources::RegisterTemplate(kPlayerPointerTemplate, [](engine::GameObject& root) {
        BuildRacerPointer(root, engine::Color{0.1f, 0.85f, 1.0f, 1}, 9);
    });
    engine::Resources::RegisterTemplate(kOpponentPointerTemplate, [](engine::GameObject& root) {
        BuildRacerPointer(root, engine::Color{1.0f, 0.3f, 0.2f, 1}, 7);
    });
    return true;
}();

}  // namespace

void BuildRacerNameTag(engine::GameObject& root) {
    auto* tag = root.AddComponent<RacerName>();
    // Position large on top, name under it, distance smallest: read at a glance from 30 m back.
    tag->racerPosition = Label(root, "Position", {0, 0.55f, 0}, 40, engine::Color{1.0f, 0.85f, 0.2f, 1});
    tag->racerName = Label(root, "Name", {0, 0.2f, 0}, 26, engine::Color::white());
    tag->racerDistance = Label(root, "Distance", {0, -0.05f, 0}, 20, engine::Color{0.75f, 0.9f, 1.0f, 1});
    // Hidden until the tag's rules first show it.
    for (engine::Transform* child : root.transform()->children()) child->gameObject()->SetActive(false);
}

void BuildRacerPointer(engine::GameObject& root, engine::Color color, float size) {
    root.AddComponent<RacerPointer>();
    engine::GameObject* icon = root.scene()->CreateGameObject("Icon", root.transform());
    const int layer = engine::Layers::NameToLayer(kMinimapLayer);
    if (layer >= 0) {
        root.layer = layer;
        icon->layer = layer;
    }
    icon->AddComponent<engine::MeshFilter>()->sharedMesh = ArrowMesh(size);
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
    material->SetColor(color);
    auto* renderer = icon->AddComponent<engine::MeshRenderer>();
    renderer->sharedMaterials = {material};
    // High over the track and seen only from above: a shadow would be a dark arrow on the road.
    renderer->castShadows = false;
    renderer->receiveShadows = false;
}

}  // namespace Vorn
