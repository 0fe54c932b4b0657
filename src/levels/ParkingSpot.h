// A marked parking bay: the level is passed once the player's vehicle (or what it brings, a
// trailer) stands inside the bay's lines, turned along the bay (either way round) and nearly still,
// for `holdTime` seconds. The bay's fill turns from white to green while it is in place.
#pragma once

#include "platform/core/Core.h"
#include "platform/leveltemplate/VehicleController2017.h"
#include "platform/render/MeshRenderer.h"

class ParkingSpot : public engine::Component {
    ENGINE_COMPONENT(ParkingSpot)
  public:
    float width = 3.4f;      // m across the bay
    float length = 6.2f;     // m along it
    float carWidth = 1.8f;   // m, the vehicle's footprint
    float carLength = 4.2f;  // m
    float maxAngle = 12;     // degrees off the bay's line (or its reverse)
    float maxSpeed = 1.5f;   // km/h
    float holdTime = 1;      // s in place
    float heldFor = 0;       // s so far
    bool inPlace = false;
    engine::Ref<VehicleController2017> vehicle;  // the player's; found by tag "Player" when empty
    // What has to stand in the bay when it is not the vehicle itself (a trailer the vehicle brings);
    // carWidth and carLength are then its footprint.
    engine::Ref<engine::Transform> subject;
    engine::Ref<engine::MeshRenderer> fill;  // the bay's fill, tinted while in place

    // The vehicle's footprint lies inside the lines and along the bay.
    bool Inside(const engine::Transform& car) const;

    void Start() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;
};
