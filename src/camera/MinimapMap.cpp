#include "camera/MinimapMap.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "camera/RacerMarkers.h"
#include "platform/core/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

ENGINE_REGISTER_COMPONENT(MinimapMap)

namespace {

// Racers, props on rigid bodies and whatever rides on a camera move during the race: they are
// left out of the map (the markers show the racers).
bool Moves(const engine::GameObject& go) {
    return go.GetComponentInParent<engine::Rigidbody>() || go.GetComponentInParent<engine::Camera>();
}

// A flat quad facing up over the area, its texture's u along +x and v along +z.
std::shared_ptr<engine::Mesh> MapQuad(const engine::Bounds& area) {
    auto mesh = std::make_shared<engine::Mesh>("MinimapMap");
    const engine::Vector3 lo = area.min() - area.center, hi = area.max() - area.center;
    mesh->SetVertices({{lo.x, 0, lo.z}, {lo.x, 0, hi.z}, {hi.x, 0, hi.z}, {hi.x, 0, lo.z}});
    mesh->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// Switches a setting for the length of the bake and puts it back.
template <typename T>
struct Scoped {
    T& value;
    T saved;
    Scoped(T& v, T during) : value(v), saved(v) { value = during; }
    ~Scoped() { value = saved; }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
};

}  // namespace

// Drawn the first frame the minimap is on (the race under way, every racer placed); a scene with
// nothing to draw yet is looked at again the next frame.
void MinimapMap::LateUpdate() {
    if (baked_) return;
    if (auto* minimap = GetComponent<engine::Camera>(); minimap && minimap->enabled()) Bake();
}

bool MinimapMap::Bake() {
    auto* minimap = GetComponent<engine::Camera>();
    const int layer = engine::Layers::NameToLayer(Vorn::kMinimapLayer);
    if (!minimap || layer < 0) return false;
    const uint32_t markers = 1u << layer;
    const uint32_t mask = minimap->cullingMask & ~markers;

    // What the map shows, and the renderers hidden while it is drawn.
    std::vector<engine::Renderer*> hidden;
    bool any = false;
    engine::Bounds area;
    for (engine::Renderer* r : scene()->FindObjectsOfType<engine::Renderer>()) {
        const engine::GameObject& go = *r->gameObject();
        if (!r->enabled() || go.layer < 0 || go.layer >= 32 || !((mask >> go.layer) & 1u)) continue;
        if (Moves(go)) {
            hidden.push_back(r);
            continue;
        }
        const engine::Bounds b = r->worldBounds();
        if (b.extents == engine::Vector3::zero()) continue;
        if (!any) area = b;
        area.Encapsulate(b.min());
        area.Encapsulate(b.max());
        any = true;
    }
    if (!any) return false;

    // As sharp as the minimap shows it: its pixels are 2 * orthographicSize / viewport height metres.
    const float viewportPixels =
        std::max(1.0f, minimap->rect.height * static_cast<float>(engine::Screen::height()));
    float texel = 2 * minimap->orthographicSize / viewportPixels / std::max(0.1f, texelsPerPixel);
    const engine::Vector3 size = area.size();
    texel = std::max(
        {texel, size.x / static_cast<float>(maxTextureSize), size.z / static_cast<float>(maxTextureSize)});
    const int w = std::max(1, static_cast<int>(std::ceil(size.x / texel)));
    const int h = std::max(1, static_cast<int>(std::ceil(size.z / texel)));
    area.extents.x = 0.5f * static_cast<float>(w) * texel;
    area.extents.z = 0.5f * static_cast<float>(h) * texel;
    area_ = area;
    texture_ = std::make_shared<engine::RenderTexture>(w, h, 24);
    texture_->mipmaps = false;
    texture_->wrapMode = engine::TextureWrapMode::Clamp;

    engine::GameObject* eye = scene()->CreateGameObject("MinimapMapCamera");
    eye->transform()->SetPosition(engine::Vector3(area.center.x, area.max().y + 10, area.center.z));
    eye->transform()->SetRotation(engine::Quaternion::Euler(90, 0, 0));
    auto* cam = eye->AddComponent<engine::Camera>();
    cam->SetEnabled(false);  // drawn once, below, not with every frame
    cam->orthographic = true;
    cam->orthographicSize = area.extents.z;
    cam->SetAspect(static_cast<float>(w) / static_cast<float>(h));
    cam->nearClipPlane = 1;
    cam->farClipPlane = size.y + 20;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = minimap->backgroundColor;
    cam->cullingMask = mask;
    cam->targetTexture = texture_;
    {
        // The minimap is never far enough from the ground for fog, and its shadow box (centred
        // in front of a camera looking down from 100 m) hardly ever reached the ground it showed:
        // the map has neither.
        Scoped<bool> noFog(engine::RenderSettings::fog, false);
        engine::Light* sun = engine::Light::sun();
        engine::LightShadows unused = engine::LightShadows::None;
        Scoped<engine::LightShadows> noShadows(sun ? sun->shadows : unused, engine::LightShadows::None);
        for (engine::Renderer* r : hidden) r->SetEnabled(false);
        cam->Render();
        for (engine::Renderer* r : hidden) r->SetEnabled(true);
    }
    engine::Destroy(eye);

    // The quad lies at the lowest ground, under every marker (they hover above their racers).
    engine::GameObject* quad = scene()->CreateGameObject("MinimapMap");
    quad->layer = layer;
    const float eyeY = transform()->position().y;
    const float y =
        std::clamp(area.min().y, eyeY - minimap->farClipPlane + 1, eyeY - minimap->nearClipPlane - 1);
    quad->transform()->SetPosition(engine::Vector3(area.center.x, y, area.center.z));
    quad->AddComponent<engine::MeshFilter>()->sharedMesh = MapQuad(area);
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture"));
    material->SetMainTexture(texture_);
    auto* renderer = quad->AddComponent<engine::MeshRenderer>();
    renderer->sharedMaterials = {material};
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    quad_ = quad;

    minimap->cullingMask = markers;
    baked_ = true;
    engine::Log::Info("Minimap: a map of " + std::to_string(w) + "x" + std::to_string(h) + " texels over " +
                      std::to_string(static_cast<int>(std::lround(area.size().x))) + " x " +
                      std::to_string(static_cast<int>(std::lround(area.size().z))) + " m, drawn once");
    return true;
}

void MinimapMap::Reflect(engine::Reflector& r) {
    engine::Field(r, "texelsPerPixel", texelsPerPixel);
    engine::Field(r, "maxTextureSize", maxTextureSize);
}
