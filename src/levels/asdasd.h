// The start barrier of a race level: it goes once the countdown label says "GO!".
#pragma once

#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

class asdasd : public engine::Component {
    ENGINE_COMPONENT(asdasd)
  public:
    engine::Ref<engine::Text> sayi;
    engine::Ref<engine::GameObject> engel;
    void Update() override;
};
