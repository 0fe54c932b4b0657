// The first-run defaults: written once per installation (until the store is cleared), from the
// first scene that holds this component.
#pragma once

#include "platform/core/Core.h"

class MainUtility : public engine::Component {
    ENGINE_COMPONENT(MainUtility)
  public:
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::GameObject> exitMenu;
    int startingScore = 0;  // first-run value of "Coins"
    float xx = 0, yy = 0;   // kept for the scene set-up; nothing reads them

    void Awake() override;
    void Reflect(engine::Reflector& r) override;

    // Stores the defaults unless "FirstRun" holds 3; true when it wrote them.
    static bool WriteFirstRunDefaults(int startingScore);
};
