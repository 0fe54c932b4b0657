// The floating tag over an opponent: its race position, name and distance from the player. Shown
// only while racing, when the opponent is close ahead of the player and (by default) exactly one
// place ahead in the standings. The race manager makes one per opponent from a template, points
// `target` at the racer and calls Initialize(), which attaches the tag to the racer.
#pragma once

#include "platform/core/Core.h"
#include "platform/render/TextMesh.h"
#include "race/RaceHooks.h"

namespace Vorn {
class Statistics;
}

class RacerName : public engine::Component, public RacerFollower {
    ENGINE_COMPONENT(RacerName)
  public:
    // Name tags are only ever seen.
    unsigned PresentationHooks() const override { return kUpdateHook | kLateUpdateHook; }
    enum class DisplayMode { OnlyRankAhead = 0, AlwaysDisplay = 1 };

    DisplayMode displayMode = DisplayMode::OnlyRankAhead;
    engine::Ref<engine::Transform> target;  // the opponent racer
    engine::Ref<Vorn::Statistics> target_stats;
    engine::Ref<engine::TextMesh> racerPosition;
    engine::Ref<engine::TextMesh> racerName;
    engine::Ref<engine::TextMesh> racerDistance;
    engine::Vector3 positionOffset{0, 1.5f, 0.5f};  // m, from the racer
    float visibleDistance = 30;                     // m
    engine::Ref<engine::GameObject> player;         // the racer tagged "Player"

    // Places the tag over the racer, turned with its heading, and makes it the racer's child.
    void Initialize();
    // Points `target` at the racer and calls Initialize().
    void FollowRacer(engine::Transform* racer) override {
        target = racer;
        Initialize();
    }
    // Straight-line distance in metres between the tag and the player.
    float GetDistanceFromPlayer() const;
    // True when the opponent is behind the player.
    bool IsPlayerAhead() const;
    void Display();
    // Whether the tag's conditions hold this frame (near, in front, and the rank rule).
    bool ShouldDisplay() const;

    // Tags far from the viewer grow (up to maxScale) so the name stays readable across the whole
    // visible distance, and turn to face the viewer when seen from the side.
    float readableDistance = 7;  // m from the camera at which the tag is drawn at its own size
    float maxScale = 2.5f;

    void Update() override;
    void LateUpdate() override;
    void Reflect(engine::Reflector& r) override;
};

ENGINE_ENUM_NAMES(RacerName::DisplayMode, "OnlyRankAhead", "AlwaysDisplay")
