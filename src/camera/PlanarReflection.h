// What the two planar-reflection components share: a flat surface (a mirror, a wet or polished
// floor) that, for every camera about to draw it, renders the scene mirrored in its own plane
// through a hidden reflection camera into a square texture, and hands that texture to each of its
// materials that has "_ReflectionTex". The plane passes through the object's position with the
// object's up as its normal; an oblique near plane clips away everything below the surface.
//
// MirrorReflection and Vorn::Reflection derive from this; each keeps its own class-wide guard, so
// surfaces of one class never render their reflections nested, while the two classes may.
#pragma once

#include <map>
#include <memory>

#include "platform/core/Core.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/WillRenderObjectReceiver.h"

class PlanarReflection : public engine::Component, public engine::WillRenderObjectReceiver {
  public:
    PlanarReflection() = default;
    // A copy takes the settings only: the texture and the cameras belong to the original.
    PlanarReflection(const PlanarReflection& other);

    bool m_DisablePixelLights = true;  // render the reflection without per-pixel lights
    int m_TextureSize = 256;           // pixels per side of the reflection texture
    float m_ClipPlaneOffset = 0.07f;   // m the clip plane is moved along the normal
    uint32_t m_ReflectLayers = ~0u;    // layers drawn in the reflection (layer 4 never is)
    // One hidden reflection camera per viewing camera, by the viewer's instance number.
    std::map<int, engine::Ref<engine::Camera>> m_ReflectionCameras;
    std::shared_ptr<engine::RenderTexture> m_ReflectionTexture;
    int m_OldReflectionTextureSize = 0;

    void OnWillRenderObject() override;
    void OnDisable() override;
    void Reflect(engine::Reflector& r) override;

    // Makes sure the texture and the reflection camera for `currentCamera` exist.
    void CreateMirrorObjects(engine::Camera* currentCamera, engine::Camera*& reflectionCamera);
    // Copies the viewing settings of `src` to `dest` (nothing when `dest` is missing).
    static void UpdateCameraModes(engine::Camera* src, engine::Camera* dest);
    // The reflection matrix of the plane (x, y, z, w): points p with dot(n, p) + w = 0 stay put.
    static void CalculateReflectionMatrix(engine::Matrix4x4& reflectionMat, engine::Vector4 plane);
    // The plane through `pos` (moved by the clip offset along `normal`) in `cam`'s camera space.
    engine::Vector4 CameraSpacePlane(const engine::Camera* cam, engine::Vector3 pos, engine::Vector3 normal,
                                     float sideSign) const;
    // The part of `cam`'s picture that `box` covers (the whole picture when part of it lies behind
    // the camera): a reflection can only be seen there.
    static engine::Rect ScreenRect(const engine::Camera& cam, const engine::Bounds& box);

  protected:
    // The class-wide re-entry guard of the concrete class.
    virtual bool& InsideRendering() = 0;
    // Lets a subclass pick the texture size before the objects are checked.
    virtual void BeforeCreateMirrorObjects() {}
};
