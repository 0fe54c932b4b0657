/*
 * Renders the scene mirrored in the surface's plane into a texture when a camera is about to draw
 * the surface, and hands it to the materials that have a _ReflectionTex property.
 * OnWillRenderObject drives the pass: it fetches the hidden camera kept for this viewer, copies
 * the viewer's settings, sets the mirrored view and clipped projection, and renders. All viewers
 * share one texture, so it holds the picture of the latest pass only. Global render settings are
 * changed during a pass and put back after it.
 */
#include "camera/PlanarReflection.h"

#include <algorithm>
#include <string>

#include "platform/render/FlareLayer.h"
#include "platform/render/GraphicsState.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Skybox.h"

using engine::Camera;
using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

// Copies the settings only. The texture and the hidden cameras stay with the original, because
// OnDisable releases and destroys them; the copy makes its own on its first pass.
PlanarReflection::PlanarReflection(const PlanarReflection& other)
    : engine::Component(other),
      m_DisablePixelLights(other.m_DisablePixelLights),
      m_TextureSize(other.m_TextureSize),
      m_ClipPlaneOffset(other.m_ClipPlaneOffset),
      m_ReflectLayers(other.m_ReflectLayers) {}

void PlanarReflection::Reflect(engine::Reflector& r) {
    engine::Field(r, "m_DisablePixelLights", m_DisablePixelLights);
    engine::Field(r, "m_TextureSize", m_TextureSize);
    engine::Field(r, "m_ClipPlaneOffset", m_ClipPlaneOffset);
    // The mask passes through the reflector as a signed int and is written back afterwards, so a
    // loaded value takes effect. The bits survive the casts: all 32 layers read as -1.
    int layers = static_cast<int>(m_ReflectLayers);
    engine::Field(r, "m_ReflectLayers", layers);
    m_ReflectLayers = static_cast<uint32_t>(layers);
}

void PlanarReflection::OnWillRenderObject() {
    engine::Renderer* renderer = GetComponent<engine::Renderer>();
    Camera* cam = Camera::current();
    // For MirrorReflection this flag is shared by the whole class: while one mirror renders, no
    // other starts a pass, so two mirrors facing each other cannot recurse.
    bool& inside = InsideRendering();
    if (!enabled() || !renderer || !renderer->sharedMaterial() || !renderer->enabled() || !cam || inside)
        return;
    // Every path from here must reach the reset at the end; a return in between would leave the
    // flag set and block all later passes.
    inside = true;

    Camera* reflectionCamera = nullptr;
    CreateMirrorObjects(cam, reflectionCamera);

    Vector3 pos = transform()->position();
    Vector3 normal = transform()->up();
    int oldPixelLightCount = engine::QualitySettings::pixelLightCount();
    if (m_DisablePixelLights) engine::QualitySettings::SetPixelLightCount(0);

    UpdateCameraModes(cam, reflectionCamera);

    // The offset moves the plane along the normal: for a surface at y = 2 facing up and an offset
    // of 0.1, d is -2.1, the plane y = 2.1.
    float d = -Vector3::Dot(normal, pos) - m_ClipPlaneOffset;
    Vector4 reflectionPlane(normal, d);
    Matrix4x4 reflection = Matrix4x4::Zero();
    CalculateReflectionMatrix(reflection, reflectionPlane);
    Vector3 oldPos = cam->transform()->position();
    Vector3 newPos = reflection.MultiplyPoint(oldPos);
    // World points are mirrored first and then seen through the viewer's own matrix, so the
    // picture lines up with the viewer's screen. This must be set before CameraSpacePlane, which
    // reads it back.
    reflectionCamera->SetWorldToCameraMatrix(cam->worldToCameraMatrix() * reflection);

    // The near plane becomes the mirror plane, so nothing behind the surface is drawn.
    Vector4 clipPlane = CameraSpacePlane(reflectionCamera, pos, normal, 1.0f);
    reflectionCamera->SetProjectionMatrix(cam->CalculateObliqueMatrix(clipPlane));

    // Layer 4 is left out whatever m_ReflectLayers holds.
    reflectionCamera->cullingMask = ~(1u << 4) & m_ReflectLayers;
    reflectionCamera->targetTexture = m_ReflectionTexture;
    // The mirrored picture has the viewer's framing: only what lands on the surface can be seen.
    reflectionCamera->cullRect = ScreenRect(*cam, renderer->worldBounds());
    // Props that can be left out at a distance go at a quarter of it in the mirror: a dim
    // reflection seen at a glancing angle shows little of a far prop.
    reflectionCamera->cullDistanceScale = 0.25f;

    // The mirrored view turns the triangles' winding over.
    engine::GraphicsState::invertCulling = true;
    engine::Transform* rt = reflectionCamera->transform();
    rt->SetPosition(newPos);
    Vector3 euler = cam->transform()->eulerAngles();
    rt->SetEulerAngles({0, euler.y, euler.z});
    reflectionCamera->Render();
    rt->SetPosition(oldPos);
    // This is global state: left on, it would make everything drawn afterwards show its back
    // faces.
    engine::GraphicsState::invertCulling = false;

    // Bound anew on each pass, because a change of m_TextureSize replaces the texture object.
    for (const auto& mat : renderer->sharedMaterials)
        if (mat && mat->HasProperty("_ReflectionTex")) mat->SetTexture("_ReflectionTex", m_ReflectionTexture);

    if (m_DisablePixelLights) engine::QualitySettings::SetPixelLightCount(oldPixelLightCount);
    inside = false;
}

// Frees the texture and the hidden cameras; the next pass creates them again. A camera that is
// already gone is skipped.
void PlanarReflection::OnDisable() {
    if (m_ReflectionTexture) {
        m_ReflectionTexture->Release();
        m_ReflectionTexture.reset();
    }
    for (auto& [viewer, camera] : m_ReflectionCameras)
        if (Camera* c = camera.get()) c->gameObject()->scene()->Destroy(c->gameObject());
    m_ReflectionCameras.clear();
}

void PlanarReflection::CreateMirrorObjects(Camera* currentCamera, Camera*& reflectionCamera) {
    // Runs before the size is compared, so a subclass that changes m_TextureSize here gets a
    // matching texture in the same pass.
    BeforeCreateMirrorObjects();
    reflectionCamera = nullptr;

    if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
        if (m_ReflectionTexture) m_ReflectionTexture->Release();
        m_ReflectionTexture = std::make_shared<engine::RenderTexture>(m_TextureSize, m_TextureSize, 16);
        m_ReflectionTexture->name = "__MirrorReflection" + std::to_string(GetInstanceID());
        m_ReflectionTexture->isPowerOfTwo = true;
        m_OldReflectionTextureSize = m_TextureSize;
    }

    if (!currentCamera) return;
    auto found = m_ReflectionCameras.find(currentCamera->GetInstanceID());
    // An entry whose camera has been destroyed does not count; a new camera then takes its place
    // under the same key.
    if (found != m_ReflectionCameras.end() && found->second) {
        reflectionCamera = found->second.get();
        return;
    }
    std::string name = "Mirror Refl Camera id" + std::to_string(GetInstanceID()) + " for " +
                       std::to_string(currentCamera->GetInstanceID());
    engine::GameObject* go = scene()->CreateGameObject(name);
    reflectionCamera = go->AddComponent<Camera>();
    go->AddComponent<engine::Skybox>();
    // It renders only when asked to.
    reflectionCamera->SetEnabled(false);
    go->transform()->SetPosition(transform()->position());
    go->transform()->SetRotation(transform()->rotation());
    go->AddComponent<engine::FlareLayer>();
    m_ReflectionCameras[currentCamera->GetInstanceID()] = reflectionCamera;
}

void PlanarReflection::UpdateCameraModes(Camera* src, Camera* dest) {
    if (!dest || !src) return;
    dest->clearFlags = src->clearFlags;
    dest->backgroundColor = src->backgroundColor;
    if (src->clearFlags == engine::CameraClearFlags::Skybox) {
        auto* sky = src->GetComponent<engine::Skybox>();
        auto* mysky = dest->GetComponent<engine::Skybox>();
        if (mysky) {
            // Without a sky material on the viewer, the hidden camera's Skybox is switched off, so
            // a sky copied on an earlier pass does not linger.
            if (!sky || !sky->material) {
                mysky->SetEnabled(false);
            } else {
                mysky->SetEnabled(true);
                mysky->material = sky->material;
            }
        }
    }
    dest->farClipPlane = src->farClipPlane;
    dest->nearClipPlane = src->nearClipPlane;
    dest->orthographic = src->orthographic;
    dest->fieldOfView = src->fieldOfView;
    dest->SetAspect(src->aspect());
    dest->orthographicSize = src->orthographicSize;
    // A reflection is seen dimmer and smaller than what it mirrors: it takes coarser levels of
    // detail twice as near.
    dest->lodBias = src->lodBias * 0.5f;
}

// Builds the matrix that maps a point to its mirror image in the plane p, with the normal in x, y,
// z and the distance term in w. The normal must have unit length, or the result also scales. For
// the plane (0, 1, 0, -2.1) a point at y = 5 goes to -5 + 4.2 = -0.8, as far below 2.1 as it was
// above.
void PlanarReflection::CalculateReflectionMatrix(Matrix4x4& m, Vector4 p) {
    m(0, 0) = 1 - 2 * p.x * p.x;
    m(0, 1) = -2 * p.x * p.y;
    m(0, 2) = -2 * p.x * p.z;
    m(0, 3) = -2 * p.w * p.x;
    m(1, 0) = -2 * p.y * p.x;
    m(1, 1) = 1 - 2 * p.y * p.y;
    m(1, 2) = -2 * p.y * p.z;
    m(1, 3) = -2 * p.w * p.y;
    m(2, 0) = -2 * p.z * p.x;
    m(2, 1) = -2 * p.z * p.y;
    m(2, 2) = 1 - 2 * p.z * p.z;
    m(2, 3) = -2 * p.w * p.z;
    m(3, 0) = 0;
    m(3, 1) = 0;
    m(3, 2) = 0;
    m(3, 3) = 1;
}

// Gives the box's extent on the viewer's screen, in fractions from 0 to 1, by projecting its eight
// corners. A box wholly off the screen gives an empty rectangle.
engine::Rect PlanarReflection::ScreenRect(const Camera& cam, const engine::Bounds& box) {
    const Matrix4x4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    // The limits start inside out, so that the first corners set them; a box beyond an edge ends
    // with zero width or height after clamping.
    float x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the corner number pick the signs: 5, binary 101, is +x, -y, +z.
        Vector3 p = box.center + Vector3(corner & 1 ? box.extents.x : -box.extents.x,
                                         corner & 2 ? box.extents.y : -box.extents.y,
                                         corner & 4 ? box.extents.z : -box.extents.z);
        Vector4 clip = viewProj * Vector4(p, 1.0f);
        // A corner level with or behind the viewer has no usable projection, as dividing by its w
        // would flip it or blow it up, so the empty rectangle is returned.
        if (clip.w <= 1e-4f) return {};
        // Maps -1..1 to 0..1: x from -0.5 to 0.5 becomes 0.25 to 0.75, a width of 0.5.
        float x = clip.x / clip.w * 0.5f + 0.5f, y = clip.y / clip.w * 0.5f + 0.5f;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    x0 = engine::Mathf::Clamp01(x0), x1 = engine::Mathf::Clamp01(x1);
    y0 = engine::Mathf::Clamp01(y0), y1 = engine::Mathf::Clamp01(y1);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Expresses the mirror plane in the space of `cam`, with the same offset as the reflection plane.
// A sideSign of 1 keeps the normal's direction, -1 turns it round.
Vector4 PlanarReflection::CameraSpacePlane(const Camera* cam, Vector3 pos, Vector3 normal,
                                           float sideSign) const {
    Vector3 offsetPos = pos + normal * m_ClipPlaneOffset;
    Matrix4x4 w = cam->worldToCameraMatrix();
    Vector3 cpos = w.MultiplyPoint3x4(offsetPos);
    Vector3 cnormal = w.MultiplyVector(normal).normalized() * sideSign;
    // The last component makes the plane pass through cpos: for the point (0, 0, -4) and normal
    // (0, 0, -1) it is -4.
    return Vector4(cnormal, -Vector3::Dot(cpos, cnormal));
}
