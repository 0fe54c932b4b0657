// The floating name tag over an opponent. The race manager makes one per opponent from a template,
// points `target` at the racer and calls Initialize(), which attaches the tag to the racer.
#pragma once

#include "platform/core/Core.h"

namespace Vorn {
class Statistics;
}

class RacerName : public engine::Component {
    ENGINE_COMPONENT(RacerName)
public:
    enum class DisplayMode { OnlyRankAhead = 0, AlwaysDisplay = 1 };

    DisplayMode displayMode = DisplayMode::OnlyRankAhead;
    engine::Ref<engine::Transform> target;  // the opponent racer
    engine::Ref<Vorn::Statistics> target_stats;
    engine::Vector3 positionOffset{0, 1.5f, 0.5f};  // m, from the racer
    float visibleDistance = 30;                     // m
    engine::Ref<engine::GameObject> player;         // the racer tagged "Player"

    // Places the tag over the racer, turned with its heading, and makes it the racer's child.
    void Initialize();
    void Reflect(engine::Reflector& r) override;
};

ENGINE_ENUM_NAMES(RacerName::DisplayMode, "OnlyRankAhead", "AlwaysDisplay")
