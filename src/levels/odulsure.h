// The time offer of a failed level: a watched video hides the failed panel and gives the level's
// countdown five minutes again.
#pragma once

#include "garage/AdOffers.h"
#include "platform/leveltemplate/ParkingManager.h"

class odulsure : public garage::RewardedOffer {
    ENGINE_COMPONENT(odulsure)
  public:
    engine::Ref<ParkingManager> park;  // the first in the scene, found at start
    engine::Ref<engine::GameObject> failkapat;

    void Start() override;
    // Five minutes without a video; the failed panel stays as it is.
    void debugss();
    void OyuncuyuOdullendir(const engine::ads::Reward& odul) override;
};
