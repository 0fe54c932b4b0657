/*
 * Keeps a camera on a sphere around a target, switches its dragging from another object, and spins
 * objects at a steady rate. Input changes the stored heading, pitch and distance, and Update works
 * out the camera's pose from those three. Settle fills the angles from the current pose, then
 * after a wait picks the target and sets the starting heading, which replaces a heading dragged in
 * the meantime.
 */
#include "garage/CameraMove.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

ENGINE_REGISTER_COMPONENT(CameraMove)
ENGINE_REGISTER_COMPONENT(DragCamera)
ENGINE_REGISTER_COMPONENT(rotate)

using engine::Input;
using engine::TouchPhase;
using engine::Vector3;

float CameraMove::ClampAngle(float angle, float min, float max) {
    // One turn is added or taken off before the limits apply: with limits 5 and 40, 370 becomes 10
    // instead of 40.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return engine::Mathf::Clamp(angle, min, max);
}

void CameraMove::OnEnable() {
    if (!settling_) StartCoroutine(Settle(), "Settle");
}

engine::Routine CameraMove::Settle() {
    // The flag stops a second OnEnable from starting another Settle during the wait.
    settling_ = true;
    Vector3 angles = transform()->eulerAngles();
    x = angles.y;
    y = angles.x;
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetFreezeRotation(true);
    co_await engine::WaitForSeconds{0.3f};
    if (!isGarage)
        if (engine::GameObject* player = engine::FindWithTag("Player")) target = player->transform();
    x = newXValue;
    settling_ = false;
}

void CameraMove::Update() {
    engine::Transform* t = target.get();
    if (!canDrag || !t || !GetComponent<engine::Camera>()) return;
    distance += Input::GetAxis("Mouse ScrollWheel") * distance;
    distance = engine::Mathf::Clamp(distance, minDistance, maxDistance);
    const int touches = Input::touchCount();
    if (touches == 1 && Input::GetTouch(0).phase == TouchPhase::Moved) {
        engine::Vector2 d = Input::GetTouch(0).deltaPosition;
        x += d.x * xSpeed * 0.02f;
        y -= d.y * ySpeed * 0.02f;
    }
    if (touches >= 2) {
        engine::Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        if (a.phase == TouchPhase::Moved || b.phase == TouchPhase::Moved) {
            curDist = (a.position - b.position).magnitude();
            // Fingers moving 10 pixels each in opposite directions differ by 20, which at a
            // pinchSpeed of 0.2 changes the distance by 0.4; the gap compared with the last one
            // gives the sign.
            float amount = (a.deltaPosition - b.deltaPosition).magnitude() * pinchSpeed / 10;
            distance += curDist > lastDist ? amount : -amount;
            lastDist = curDist;
        }
    }
    if (touches == 2) {
        x += Input::GetAxis("Mouse X") * xSpeed * 0.02f;
        y -= Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
    }
    y = ClampAngle(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    engine::Quaternion rotation = engine::Quaternion::Euler(y, x, 0);
    Vector3 centre = t->position() + Vector3(0, yOffset, 0);
    Vector3 wanted = rotation * Vector3(0, 0, -distance) + centre;
    // cameraSpeed is a whole number, so the clamp yields 0 or 1: a positive value puts the camera
    // at the wanted place at once, and 0 keeps its position while it still turns.
    float k = engine::Mathf::Clamp01(static_cast<float>(cameraSpeed));
    transform()->SetPositionAndRotation(Vector3::Lerp(transform()->position(), wanted, k), rotation);
}

void CameraMove::Reflect(engine::Reflector& r) {
    engine::Field(r, "target", target);
    engine::Field(r, "distance", distance);
    engine::Field(r, "cameraSpeed", cameraSpeed);
    engine::Field(r, "xSpeed", xSpeed);
    engine::Field(r, "ySpeed", ySpeed);
    engine::Field(r, "pinchSpeed", pinchSpeed);
    engine::Field(r, "yMinLimit", yMinLimit);
    engine::Field(r, "yMaxLimit", yMaxLimit);
    engine::Field(r, "minDistance", minDistance);
    engine::Field(r, "maxDistance", maxDistance);
    engine::Field(r, "x", x);
    engine::Field(r, "y", y);
    engine::Field(r, "canDrag", canDrag);
    engine::Field(r, "isGarage", isGarage);
    engine::Field(r, "newXValue", newXValue);
    engine::Field(r, "yOffset", yOffset);
}

void DragCamera::OnEnable() {
    StartCoroutine(FindCamera(), "FindCamera");
}

engine::Routine DragCamera::FindCamera() {
    // The wait lets a caller that adds the component assign cm first; the search by name runs only
    // when it is still empty.
    co_await engine::WaitForEndOfFrame{};
    if (!cm.get())
        if (engine::GameObject* orbit = engine::FindGameObject("Camera-4-Orbit"))
            cm = orbit->GetComponent<CameraMove>();
    if (!cm.get()) SetEnabled(false);
}

void DragCamera::EnableDrag(bool state) {
    if (CameraMove* c = cm.get()) c->canDrag = state;
}

void rotate::LateUpdate() {
    // 14 degrees per second over a 0.02 s frame gives a step of 0.28 degrees.
    Vector3 step = axis * engine::Time::deltaTime();
    transform()->Rotate(step);
}
