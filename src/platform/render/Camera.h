// Cameras draw the scene in depth order (lower first, later ones over earlier ones) into the window
// or into a render texture. Camera space looks down -z: worldToCameraMatrix is the z flip times the
// inverse of the camera's pose, which is also what shows the left-handed world the right way round
// (+x on the right of the picture). Clip depth runs -1..1 as in GL.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Rect {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(const Rect&) const = default;
    void Reflect(Reflector& r) {
        Field(r, "x", x);
        Field(r, "y", y);
        Field(r, "width", width);
        Field(r, "height", height);
    }
};

struct CameraRay {
    Vector3 origin;
    Vector3 direction;  // unit length
};

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    float depth = 0.0f;             // draw order: lower first
    Rect rect;                      // normalised viewport, origin bottom-left
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;  // layer bits drawn
    // Scales how tall LOD groups seem to this camera: below 1 picks coarser levels sooner.
    float lodBias = 1.0f;
    std::shared_ptr<RenderTexture> targetTexture;
    // The part of the picture (normalised, origin bottom-left) anything will be seen through: what
    // lies outside it is left out, though the picture keeps its whole size. A mirror's camera
    // draws only what shows in the mirror's part of the viewer's picture. Not saved.
    Rect cullRect;
    // Scales every renderer's cull distance for this camera (a mirror's camera leaves small props
    // out sooner). Not saved.
    float cullDistanceScale = 1;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Width over height; follows the viewport and target unless set.
    float aspect() const;
    void SetAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = -1; }

    Matrix4x4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m);
    void ResetWorldToCameraMatrix() { hasView_ = false; }
    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix() { hasProjection_ = false; }
    // The projection with its near plane replaced by a camera-space plane (x, y, z, w), so that
    // nothing on the plane's back side is drawn (mirrors, water).
    Matrix4x4 CalculateObliqueMatrix(Vector4 clipPlane) const;

    // Size of what the camera draws into, in pixels (the target texture or the screen).
    int targetWidth() const;
    int targetHeight() const;
    // Screen position in pixels (origin bottom-left), z = distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    CameraRay ScreenPointToRay(Vector3 screen) const;
    CameraRay ViewportPointToRay(Vector3 viewport) const;

    // Draws this camera now, even when disabled (reflections, captures). Headless only counts.
    void Render();
    int renderRequests() const { return renderRequests_; }

    // First enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // The camera being drawn right now (inside a render), or null.
    static Camera* current();
    // Every enabled camera of active objects, in creation order.
    static const std::vector<Camera*>& allCameras();

    // Set by the windowed renderer; Render() goes through it.
    static void SetRenderHook(std::function<void(Camera&)> hook);
    static void SetCurrent(Camera* camera);

  private:
    float aspect_ = -1;
    bool hasView_ = false, hasProjection_ = false;
    Matrix4x4 view_, projection_;
    int renderRequests_ = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")
