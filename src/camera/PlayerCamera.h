// The camera that follows the player's motorbike: a damped chase view behind the bike that pulls
// back with speed and can look left, right or back; fixed views at points mounted on the bike; and
// first-person views there that the player turns with the orbit input and that snap back to straight
// ahead. The camera-switch input steps through them: chase, each mounted point in turn, chase again.
#pragma once

#include <vector>

#include "control/ControlHooks.h"
#include "platform/core/Core.h"
#include "vehicle/RiderMotion.h"

namespace engine {
class Rigidbody;
}

enum class CameraMode { Chase = 0, Fixed = 1, FirstPerson = 2 };
ENGINE_ENUM_NAMES(CameraMode, "Chase", "Fixed", "FirstPerson")

// Marks a child of the motorbike as a mounted view point (its pose is the view's).
class ChildCameraPosition : public engine::Component {
    ENGINE_COMPONENT(ChildCameraPosition)
  public:
    CameraMode mode = CameraMode::Fixed;  // FirstPerson: the player may turn the view
    void Reflect(engine::Reflector& r) override;
};

class PlayerCamera : public engine::Component, public CameraSwitch {
    ENGINE_COMPONENT(PlayerCamera)
  public:
    // A camera serves only a screen.
    unsigned PresentationHooks() const override { return kUpdateHook | kLateUpdateHook; }
    using CameraMode = ::CameraMode;

    CameraMode cameraMode = CameraMode::Chase;
    engine::Ref<engine::Rigidbody> rigid;    // the target's body (source of velocity)
    engine::Ref<engine::GameObject> target;  // the player's racer, found by the tag "Player"

    // Chase view.
    float distance = 5;         // m behind at rest
    float height = 1.5f;        // m above the target
    float lookAtHeight = 0.5f;  // m above the target's origin that the view looks at
    float heightDamping = 5;
    float rotationDamping = 2.5f;
    float distanceZoomSpeed = 5;
    float distanceMultiplier = 0.05f;  // extra metres per m/s of speed
    bool distanceBasedOnVelocity = true;
    float currentDistance = 0;
    float wantedRotationAngle = 0;
    float wantedHeight = 0;
    float currentRotationAngle = 45;
    float currentHeight = 0;
    engine::Quaternion currentRotation = engine::Quaternion::identity();
    engine::Vector3 wantedPosition;
    engine::Vector3 velocityDir;  // target velocity in the target's own axes
    bool lookLeft = false;
    bool lookRight = false;
    bool lookBack = false;

    // Keeping the chase view out of the scenery: the line from the bike to the camera is ray cast
    // against these layers and the camera pulled in front of what it meets, and kept above ground.
    bool avoidObstacles = true;
    float obstacleMargin = 0.3f;   // m kept between the camera and a wall
    float groundClearance = 0.4f;  // m kept between the camera and the ground below it
    float pullOutSpeed = 2;        // rate at which a pulled-in camera goes back out

    // First-person view.
    float xSpeed = 100;  // degrees per second at full orbit input
    float ySpeed = 100;
    float yMinLimit = -20;
    float yMaxLimit = 30;
    float xMinLimit = -60;
    float xMaxLimit = 60;
    float x = 0;  // yaw offset, degrees
    float y = 0;  // pitch offset, degrees
    bool allowOrbit = true;
    bool autoSnapRotation = true;
    float orbitX = 0;
    float orbitY = 0;
    float autoSnapTimer = 0;

    std::vector<engine::Ref<engine::Transform>> fixedCamPosition;  // the bike's mounted view points
    int index = -1;                                                // current mounted point; -1 in chase mode

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void Reflect(engine::Reflector& r) override;

    // Next view; wrapping back to the chase view during a replay hands over to the cinematic camera.
    void SwitchCameras() override;
    void CycleCameraPositions();
    void GetFixedCameraPositions();
    void GetCameraInput();
    void ChaseCamera();
    void FixedCamera();
    void FirstPersonCamera();
    static float ClampAngle(float angle, float min, float max);

    // Distance the chase camera is pulled in to by scenery (the full distance when clear).
    float obstacleDistance() const { return obstacleDistance_; }

  private:
    // The target's pose as it is drawn this frame (between physics steps) and its velocity.
    struct TargetPose {
        engine::Vector3 position;
        engine::Quaternion rotation;
        engine::Vector3 velocity;
    };
    TargetPose ReadTargetPose();
    engine::Transform* MountedPoint() const;
    void FindTarget();

    TargetPose pose_;
    engine::Vector3 mountPosition_;
    engine::Quaternion mountRotation_ = engine::Quaternion::identity();
    float obstacleDistance_ = -1;     // < 0: not pulled in
    engine::Ref<RiderMotion> rider_;  // the target's rider, told when the player looks back
};
