/*
 * Moves the camera each frame from the pose of the player's bike. Update finds the target and
 * turns input into look flags, orbit values and a new index, from which CycleCameraPositions
 * derives cameraMode. LateUpdate then reads the bike and the mounted point together into pose_,
 * mountPosition_ and mountRotation_, and the current view works from those copies. The chase view
 * also feeds on its own past: it starts from where the camera stood last frame and leaves
 * velocityDir for the next Update.
 */
#include "camera/PlayerCamera.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraManager.h"
#include "control/InputManager.h"
#include "platform/core/Layers.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "replay/ReplayManager.h"

ENGINE_REGISTER_COMPONENT(ChildCameraPosition)
ENGINE_REGISTER_COMPONENT(PlayerCamera)

using engine::Quaternion;
using engine::Vector3;
using engine::Mathf::Clamp01;

void ChildCameraPosition::Reflect(engine::Reflector& r) {
    engine::Field(r, "mode", mode);
}

void PlayerCamera::Start() {
    // Whatever index was set before, the first switch after this lands on mounted point 0.
    index = -1;
    if (auto* cam = GetComponent<engine::Camera>()) cam->depth = -1;
}

// Tried again every frame until a player exists. The body and the mounted points are taken over at
// the moment the target is found; with a target already set, both keep what they hold.
void PlayerCamera::FindTarget() {
    if (target) return;
    engine::GameObject* player = engine::FindWithTag("Player");
    if (!player) return;
    target = player;
    rigid = player->GetComponent<engine::Rigidbody>();
    GetFixedCameraPositions();
}

void PlayerCamera::Update() {
    // Comes before the input so that a switch pressed in the frame the target appears already has
    // its mounted points to step through.
    FindTarget();
    GetCameraInput();
}

void PlayerCamera::GetFixedCameraPositions() {
    engine::GameObject* t = target.get();
    if (!t) return;
    fixedCamPosition.clear();
    for (ChildCameraPosition* point : t->GetComponentsInChildren<ChildCameraPosition>(true))
        fixedCamPosition.push_back(point->transform());
}

void PlayerCamera::GetCameraInput() {
    InputManager* input = InputManager::instance.get();
    if (!input) return;
    bool switchPressed = false;
    bool lookBackHeld = false;
    std::string xAxis, yAxis;
    switch (input->inputDevice) {
        case InputManager::InputDevice::Keyboard: {
            const KeyboardInput& k = input->keyboardInput;
            switchPressed = engine::Input::GetKeyDown(k.switchCamera);
            lookLeft = engine::Input::GetKey(k.cameraLookLEFT);
            lookRight = engine::Input::GetKey(k.cameraLookRIGHT);
            lookBackHeld = engine::Input::GetKey(k.cameraLookBACK);
            xAxis = k.orbitXaxis;
            yAxis = k.orbitYaxis;
            break;
        }
        case InputManager::InputDevice::XboxController: {
            const XboxControllerInput& x = input->xboxControllerInput;
            switchPressed = engine::Input::GetButtonDown(x.switchCamera);
            lookLeft = engine::Input::GetButton(x.cameraLookLEFT);
            lookRight = engine::Input::GetButton(x.cameraLookRIGHT);
            lookBackHeld = engine::Input::GetButton(x.cameraLookBACK);
            xAxis = x.orbitXaxis;
            yAxis = x.orbitYaxis;
            break;
        }
        // With any other device the look flags, orbit values and view stay as they were last set.
        default:
            return;
    }
    if (switchPressed) {
        index += 1;
        CycleCameraPositions();
    }
    // Holding left and right together counts as looking back. velocityDir comes from the last
    // ChaseCamera run, so the view also swings round once the bike rolls backwards at 2 m/s or
    // more.
    lookBack = (lookLeft && lookRight) || lookBackHeld || velocityDir.z <= -2;
    // The rider turns round too when the player asks to look back (not when the view swings round
    // because the bike rolls backwards).
    if (engine::GameObject* t = target.get()) {
        // The found rider is kept while the target is its topmost ancestor; otherwise it is
        // searched for again, so a new target gets its own rider.
        if (!rider_ || rider_->transform()->root() != t->transform())
            rider_ = t->GetComponentInChildren<RiderMotion>();
        if (RiderMotion* r = rider_.get()) r->lookingBack = (lookLeft && lookRight) || lookBackHeld;
    }
    orbitX = xAxis.empty() ? 0 : engine::Input::GetAxis(xAxis);
    orbitY = yAxis.empty() ? 0 : engine::Input::GetAxis(yAxis);
}

void PlayerCamera::SwitchCameras() {
    index += 1;
    CycleCameraPositions();
}

// Expects index already stepped by the caller. With two points it runs -1, 0, 1, and the next step
// gives 2, which is past the end and falls back to the chase view at -1. Without any points each
// switch ends in the chase view.
void PlayerCamera::CycleCameraPositions() {
    const int points = static_cast<int>(fixedCamPosition.size());
    if (index >= 0 && index < points) {
        auto* point = fixedCamPosition[static_cast<size_t>(index)].get();
        auto* marker = point ? point->GetComponent<ChildCameraPosition>() : nullptr;
        // FirstPerson is the one marker mode that makes a difference: a point without a marker, or
        // one marked Chase, becomes a fixed view.
        cameraMode =
            marker && marker->mode == CameraMode::FirstPerson ? CameraMode::FirstPerson : CameraMode::Fixed;
        return;
    }
    cameraMode = CameraMode::Chase;
    index = -1;
    ReplayManager* replay = ReplayManager::instance.get();
    if (replay && replay->replayState == ReplayManager::ReplayState::Playing)
        if (auto* director = Vorn::CameraManager::instance.get()) director->ActivateCinematicCamera();
}

// Null in the chase view, for an index outside the list and for a point that no longer exists; the
// mounted views then leave the camera where it is.
engine::Transform* PlayerCamera::MountedPoint() const {
    if (index < 0 || index >= static_cast<int>(fixedCamPosition.size())) return nullptr;
    return fixedCamPosition[static_cast<size_t>(index)].get();
}

// The bike is drawn between its last two physics steps; reading it the same way keeps the camera
// and the bike moving together at any frame rate (otherwise the bike shudders on screen by up to a
// step's travel, 1.5 m at top speed).
PlayerCamera::TargetPose PlayerCamera::ReadTargetPose() {
    TargetPose p;
    engine::Transform* t = target->transform();
    engine::Transform* mount = MountedPoint();
    engine::PhysicsSystem* physics = engine::PhysicsSystem::Of(*scene());
    if (physics) physics->BeginInterpolatedPoses(engine::Time::fixedInterpolation());
    p.position = t->position();
    p.rotation = t->rotation();
    // The mounted point has to be read before EndInterpolatedPoses, like the bike itself, or the
    // two would belong to different moments and the mounted view would jitter against the bike.
    if (mount) {
        mountPosition_ = mount->position();
        mountRotation_ = mount->rotation();
    }
    if (physics) physics->EndInterpolatedPoses();
    if (engine::Rigidbody* body = rigid.get()) p.velocity = body->velocity();
    return p;
}

void PlayerCamera::LateUpdate() {
    if (!target) return;
    // Read once, ahead of the switch, because all three views rely on this frame's values.
    pose_ = ReadTargetPose();
    switch (cameraMode) {
        case CameraMode::Chase:
            ChaseCamera();
            break;
        case CameraMode::Fixed:
            FixedCamera();
            break;
        case CameraMode::FirstPerson:
            FirstPersonCamera();
            break;
    }
}

void PlayerCamera::ChaseCamera() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* cam = transform();
    const Vector3 targetPos = pose_.position;
    const float targetHeading = pose_.rotation.eulerAngles().y;

    wantedHeight = targetPos.y + height;
    // The view's own height and heading, as left last frame. While pulled in by scenery the camera
    // stands lower and nearer than the chase would put it, so the chase's own values are carried on.
    currentHeight = obstacleDistance_ >= 0 ? currentHeight : cam->position().y;
    // Taking the heading back from the camera makes the chase view swing on smoothly from wherever
    // a mounted view left it.
    currentRotationAngle = cam->eulerAngles().y;

    if (!lookLeft && !lookRight && !lookBack) wantedRotationAngle = targetHeading;
    // LerpAngle turns the shorter way round, so going from 350 to 10 degrees passes through 0. At
    // 0.02 s a frame and a damping of 2.5, each frame closes 5% of the gap.
    currentRotationAngle =
        engine::Mathf::LerpAngle(currentRotationAngle, wantedRotationAngle, dt * rotationDamping);
    currentHeight = engine::Mathf::Lerp(currentHeight, wantedHeight, heightDamping * dt);

    float wantedDistance = distance;
    // At 30 m/s the defaults give 5 + 30 * 0.05 = 6.5 m.
    if (distanceBasedOnVelocity) wantedDistance += pose_.velocity.magnitude() * distanceMultiplier;
    currentDistance = engine::Mathf::Lerp(currentDistance, wantedDistance, distanceZoomSpeed * dt);

    // Yaw alone: the camera does not tip or roll with the bike on jumps and in bends.
    currentRotation = Quaternion::Euler(0, currentRotationAngle, 0);
    velocityDir = pose_.rotation.Inverse() * pose_.velocity;

    // These set the goal for the next frame's turn, as this frame's is already done. Later lines
    // win, so left and right together end as looking back. With the bike heading 90 degrees, left
    // aims at 0, right at 180 and back at 270.
    if (lookLeft) wantedRotationAngle = targetHeading - 90;
    if (lookRight) wantedRotationAngle = targetHeading + 90;
    if (lookBack) wantedRotationAngle = targetHeading + 180;

    // A point above the bike at the damped height; the camera is then set back from it
    // horizontally by currentDistance.
    wantedPosition = Vector3(targetPos.x, currentHeight, targetPos.z);
    Vector3 position = wantedPosition - (currentRotation * Vector3::forward()) * currentDistance;
    const Vector3 lookAt = targetPos + Vector3::up() * lookAtHeight;

    if (avoidObstacles) {
        uint32_t mask = engine::Layers::GetMask({"Track"});
        // Without a "Track" layer the mask is empty and the rays would hit nothing, so the default
        // layers stand in.
        if (mask == 0) mask = engine::Physics::DefaultRaycastLayers;
        const engine::GameObject* self = target.get();
        // Walls and banks between the bike and the camera: stand just in front of them. The camera
        // moves in at once and eases back out, so passing a post does not make it flicker.
        Vector3 toCamera = position - lookAt;
        const float reach = toCamera.magnitude();
        // The direction is found by dividing by reach, which must not be close to zero.
        if (reach > 1e-4f) {
            const Vector3 dir = toCamera / reach;
            float allowed = reach;
            engine::RaycastHit hit;
            // The ray runs one margin past the camera so that a wall just behind it counts too.
            // With a reach of 5 m and a margin of 0.3 m, a wall at 3 m allows 2.7 m and one at 5.1
            // m allows 4.8 m.
            if (engine::Physics::Raycast(lookAt, dir, hit, reach + obstacleMargin, mask, self))
                allowed = std::max(0.0f, hit.distance - obstacleMargin);
            if (allowed < reach - 1e-3f) {
                // The smaller value wins, which makes the two directions differ. With 2.7 m
                // allowed, a camera at 4 m jumps to 2.7 m at once, while one at 2 m eases out, to
                // 2.028 m after a 0.02 s frame at speed 2.
                obstacleDistance_ = obstacleDistance_ < 0
                                        ? allowed
                                        : std::min(allowed, engine::Mathf::Lerp(obstacleDistance_, allowed,
                                                                                pullOutSpeed * dt));
            } else if (obstacleDistance_ >= 0) {
                obstacleDistance_ = engine::Mathf::Lerp(obstacleDistance_, reach, pullOutSpeed * dt);
                // Easing out never quite arrives, so the last centimetre is skipped. Setting -1
                // ends the pulled-in state, and currentHeight is again taken from the camera.
                if (obstacleDistance_ >= reach - 0.01f) obstacleDistance_ = -1;
            }
            if (obstacleDistance_ >= 0) position = lookAt + dir * obstacleDistance_;
        }
        // The ground under the camera (a crest behind the bike, a bank on the outside of a bend).
        engine::RaycastHit ground;
        // Starting 2 m higher lets the ray find ground that the camera has already sunk below. It
        // must follow the wall check, since pulling in changes which ground lies underneath.
        const float above = 2.0f;
        if (engine::Physics::Raycast(position + Vector3::up() * above, Vector3::down(), ground,
                                     above + groundClearance, mask, self))
            position.y = std::max(position.y, ground.point.y + groundClearance);
    }

    // The position goes first because LookAt turns the camera from where it stands.
    cam->SetPosition(position);
    cam->LookAt(lookAt);
}

void PlayerCamera::FixedCamera() {
    if (!MountedPoint()) return;
    transform()->SetPositionAndRotation(mountPosition_, mountRotation_);
}

void PlayerCamera::FirstPersonCamera() {
    if (!MountedPoint()) return;
    const float dt = engine::Time::deltaTime();
    if (allowOrbit) {
        x += orbitX * xSpeed * dt;
        y -= orbitY * ySpeed * dt;
    }
    // Any orbit input restarts the wait; after a full second without it, both offsets shrink
    // towards 0. At 0.02 s a frame that is 5% each time, for example from 40 to 38 degrees.
    if (orbitX != 0 || orbitY != 0) {
        autoSnapTimer = 0;
    } else {
        autoSnapTimer += dt;
        if (autoSnapTimer >= 1 && autoSnapRotation) {
            x = engine::Mathf::Lerp(x, 0, dt * 2.5f);
            y = engine::Mathf::Lerp(y, 0, dt * 2.5f);
        }
    }
    // Clamping the stored offsets, not just the drawn angle, means that pushing on against a limit
    // builds up nothing that must be undone on the way back.
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    x = ClampAngle(x, xMinLimit, xMaxLimit);
    // Multiplying on the right applies the offsets in the mounted point's own axes, so the view
    // leans with the bike.
    transform()->SetPositionAndRotation(mountPosition_, mountRotation_ * Quaternion::Euler(y, x, 0));
}

// Takes off at most one full turn before limiting: 370 becomes 10, and 200 with limits -60 to 60
// becomes 60. min must not exceed max, as std::clamp requires.
float PlayerCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

// Covers settings, references and the current view. Running values such as the look flags,
// currentHeight and obstacleDistance_ are left out and build up again during play.
void PlayerCamera::Reflect(engine::Reflector& r) {
    engine::Field(r, "cameraMode", cameraMode);
    engine::Field(r, "rigid", rigid);
    engine::Field(r, "target", target);
    engine::Field(r, "distance", distance);
    engine::Field(r, "height", height);
    engine::Field(r, "lookAtHeight", lookAtHeight);
    engine::Field(r, "heightDamping", heightDamping);
    engine::Field(r, "rotationDamping", rotationDamping);
    engine::Field(r, "distanceZoomSpeed", distanceZoomSpeed);
    engine::Field(r, "distanceMultiplier", distanceMultiplier);
    engine::Field(r, "distanceBasedOnVelocity", distanceBasedOnVelocity);
    engine::Field(r, "avoidObstacles", avoidObstacles);
    engine::Field(r, "obstacleMargin", obstacleMargin);
    engine::Field(r, "groundClearance", groundClearance);
    engine::Field(r, "pullOutSpeed", pullOutSpeed);
    engine::Field(r, "xSpeed", xSpeed);
    engine::Field(r, "ySpeed", ySpeed);
    engine::Field(r, "yMinLimit", yMinLimit);
    engine::Field(r, "yMaxLimit", yMaxLimit);
    engine::Field(r, "xMinLimit", xMinLimit);
    engine::Field(r, "xMaxLimit", xMaxLimit);
    engine::Field(r, "allowOrbit", allowOrbit);
    engine::Field(r, "autoSnapRotation", autoSnapRotation);
    engine::Field(r, "fixedCamPosition", fixedCamPosition);
    engine::Field(r, "index", index);
}
