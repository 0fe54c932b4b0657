// The career statistics screen: levels passed and failed, distinct levels passed, bumps, the
// career score ("Coins") and the experience slider ("LevelXP"). Not the racing kit's per-racer
// record, which is Vorn::Statistics.
#pragma once

#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

class Statistics : public engine::Component {
    ENGINE_COMPONENT(Statistics)
  public:
    engine::Ref<engine::Text> TotalPassed, TotalFailed, PassedLevels, TotalCollisions, TotalScores,
        levelXpTXT;
    engine::Ref<engine::Slider> levelXP;

    void Start() override { LoadState(); }
    void LoadState();
};
