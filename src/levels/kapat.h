// Hides its target when its scene starts.
#pragma once

#include "platform/core/Core.h"

class kapat : public engine::Component {
    ENGINE_COMPONENT(kapat)
  public:
    engine::Ref<engine::GameObject> hedef;
    void Start() override {
        if (engine::GameObject* g = hedef.get()) g->SetActive(false);
    }
};
