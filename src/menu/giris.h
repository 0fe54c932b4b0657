// The entry screen's own actions: quit, and rate the game in the store (the link is a setting,
// opened through the platform's URL service).
#pragma once

#include "platform/core/Core.h"

class giris : public engine::Component {
    ENGINE_COMPONENT(giris)
  public:
    void exitt();
    void rate();
};
