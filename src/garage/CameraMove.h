// The touch-driven orbit camera about a target (the bike in the garage): one finger turns it, two
// fingers pinch the distance, the scroll wheel zooms; it moves only while `canDrag` is set, which
// `DragCamera` switches. `rotate` turns its object continuously (the garage's turntable).
#pragma once

#include "platform/core/Core.h"

class CameraMove : public engine::Component {
    ENGINE_COMPONENT(CameraMove)
  public:
    engine::Ref<engine::Transform> target;  // orbit centre; the object tagged "Player" when empty
    float distance = 1.5f;                  // orbit radius, metres
    int cameraSpeed = 5;                    // position interpolation, clamped to 0..1
    float xSpeed = 175;                     // heading per unit of finger movement
    float ySpeed = 75;                      // pitch per unit of finger movement
    float pinchSpeed = 0;
    float lastDist = 0, curDist = 0;     // pixels between two fingers, last and this frame
    int yMinLimit = 10, yMaxLimit = 80;  // pitch, degrees
    float minDistance = 0.5f, maxDistance = 1.5f;
    float x = 0, y = 0;  // heading and pitch, degrees
    bool canDrag = false;
    bool isGarage = false;  // the garage keeps its target instead of taking the player
    float newXValue = -15;  // heading taken 0.3 s after start
    float yOffset = 0;      // orbit centre above the target's origin

    void OnEnable() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;

    static float ClampAngle(float angle, float min, float max);

  private:
    engine::Routine Settle();
    bool settling_ = false;
};

class DragCamera : public engine::Component {
    ENGINE_COMPONENT(DragCamera)
  public:
    engine::Ref<CameraMove> cm;

    void OnEnable() override;
    void EnableDrag(bool state);
    void Reflect(engine::Reflector& r) override { engine::Field(r, "cm", cm); }

  private:
    engine::Routine FindCamera();
};

class rotate : public engine::Component {
    ENGINE_COMPONENT(rotate)
  public:
    engine::Vector3 axis;  // degrees per second about the object's own axes

    void LateUpdate() override;
    void Reflect(engine::Reflector& r) override { engine::Field(r, "axis", axis); }
};
