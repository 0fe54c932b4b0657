/*
 * Keeps the list of enabled cameras and turns a camera's pose and lens settings into matrices, and
 * those into point and ray conversions. The conversions all go through worldToCameraMatrix and
 * projectionMatrix, so a matrix set by hand replaces the pose or lens there too. Drawing is handed
 * to a hook. The list, the hook and the current camera are shared by all cameras; OnDisable and
 * OnDestroy take a camera's raw pointer out again.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera)

namespace {
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cams;
    return cams;
}
Camera* g_current = nullptr;
std::function<void(Camera&)>& Hook() {
    static std::function<void(Camera&)> hook;
    return hook;
}
}  // namespace

void Camera::Reflect(Reflector& r) {
    Field(r, "fieldOfView", fieldOfView);
    Field(r, "nearClipPlane", nearClipPlane);
    Field(r, "farClipPlane", farClipPlane);
    Field(r, "orthographic", orthographic);
    Field(r, "orthographicSize", orthographicSize);
    Field(r, "depth", depth);
    Field(r, "rect", rect);
    Field(r, "clearFlags", clearFlags);
    Field(r, "backgroundColor", backgroundColor);
    // The mask travels as a signed int and is written back whichever way the reflector goes: the
    // default, all bits set, passes as -1 and returns unchanged.
    int mask = static_cast<int>(cullingMask);
    Field(r, "cullingMask", mask);
    cullingMask = static_cast<uint32_t>(mask);
    Field(r, "targetTexture", targetTexture);
    Field(r, "lodBias", lodBias);
}

void Camera::OnEnable() {
    auto& v = Enabled();
    // A camera enabled again joins at the back, and main() returns the first match, so this order
    // decides between several tagged cameras.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}
void Camera::OnDisable() {
    std::erase(Enabled(), this);
}
void Camera::OnDestroy() {
    std::erase(Enabled(), this);
    if (g_current == this) g_current = nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return Enabled();
}

Camera* Camera::main() {
    for (Camera* c : Enabled())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

Camera* Camera::current() {
    return g_current;
}
void Camera::SetCurrent(Camera* camera) {
    g_current = camera;
}
void Camera::SetRenderHook(std::function<void(Camera&)> hook) {
    Hook() = std::move(hook);
}

void Camera::Render() {
    ++renderRequests_;
    if (Hook()) Hook()(*this);
}

int Camera::targetWidth() const {
    return targetTexture ? targetTexture->width() : Screen::width();
}
int Camera::targetHeight() const {
    return targetTexture ? targetTexture->height() : Screen::height();
}

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    // Half the width of a 1920 by 1080 target gives 960 / 1080, about 0.89. An empty viewport or
    // target gives 1, so the projection never divides by zero here.
    float w = rect.width * targetWidth(), h = rect.height * targetHeight();
    return h > 0 && w > 0 ? w / h : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (hasView_) return view_;
    Transform* t = transform();
    // Unit scale replaces the object's own, so a scaled parent does not stretch the view.
    Matrix4x4 pose = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
    return Matrix4x4::Scale({1, 1, -1}) * pose.Inverse();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) {
    view_ = m;
    hasView_ = true;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (hasProjection_) return projection_;
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
    projection_ = m;
    hasProjection_ = true;
}

Matrix4x4 Camera::CalculateObliqueMatrix(Vector4 plane) const {
    // Lengyel's oblique near plane: move the near plane onto the clip plane while keeping the far
    // corner opposite it where it was, so depth precision stays usable.
    Matrix4x4 p = projectionMatrix();
    Matrix4x4 inv = p.Inverse();
    auto sgn = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
    // The far corner on the plane's side, taken back to camera space. Its clip w is 1, which the
    // new depth row relies on.
    Vector4 q = inv * Vector4(sgn(plane.x), sgn(plane.y), 1.0f, 1.0f);
    float dot = plane.x * q.x + plane.y * q.y + plane.z * q.z + plane.w * q.w;
    if (std::fabs(dot) < 1e-12f) return p;
    Vector4 c = plane * (2.0f / dot);
    // Depth becomes c·v - w. On the plane c·v is 0, so depth is -w, the near limit; at q it is 2 -
    // 1 = 1, still the far limit.
    p(2, 0) = c.x - p(3, 0);
    p(2, 1) = c.y - p(3, 1);
    p(2, 2) = c.z - p(3, 2);
    p(2, 3) = c.w - p(3, 3);
    return p;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    Vector4 clip = projectionMatrix() * view;
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // Camera space looks down -z, so the sign flips to make distance in front positive. Behind a
    // perspective camera z is negative and x and y come out mirrored, so callers must check z
    // first.
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    float px = rect.x * targetWidth(), py = rect.y * targetHeight();
    return {px + v.x * rect.width * targetWidth(), py + v.y * rect.height * targetHeight(), v.z};
}

CameraRay Camera::ViewportPointToRay(Vector3 viewport) const {
    Matrix4x4 inv = (projectionMatrix() * worldToCameraMatrix()).Inverse();
    float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
    // Depth -1 is the near plane, so the ray starts there and not at the camera's position.
    Vector3 nearP = inv.MultiplyPoint(Vector3(nx, ny, -1.0f));
    Vector3 farP = inv.MultiplyPoint(Vector3(nx, ny, 1.0f));
    return {nearP, (farP - nearP).normalized()};
}

CameraRay Camera::ScreenPointToRay(Vector3 screen) const {
    // At least one pixel, so an empty viewport cannot divide by zero.
    float w = std::max(1.0f, rect.width * targetWidth()), h = std::max(1.0f, rect.height * targetHeight());
    Vector3 vp((screen.x - rect.x * targetWidth()) / w, (screen.y - rect.y * targetHeight()) / h, 0.0f);
    return ViewportPointToRay(vp);
}

}  // namespace engine
