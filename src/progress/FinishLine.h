// The finish line: a trigger volume across the track, tagged "FinishLine", placed after the route's
// last node. Racers count their laps from their own trigger events (they check the tag), so this
// component only sets the object up: the tag and a box trigger of the given size.
#pragma once

#include "platform/core/Core.h"

class FinishLine : public engine::Component {
    ENGINE_COMPONENT(FinishLine)
  public:
    engine::Vector3 size{20, 6, 2};  // metres: across the track, height, depth along the track

    static constexpr const char* kTag = "FinishLine";
    // A collider of this tag (or of the older "Finish") is a finish line.
    static bool IsFinishLine(const engine::GameObject& go);

    void Awake() override;
    void Reflect(engine::Reflector& r) override;
};
