// Lets interface buttons show and hide one scene object: the one assigned, or else the object
// tagged "dikiz" found 4 seconds after the component is first enabled (or after `guncelle`, when
// the tagged object has been made anew).
#pragma once

#include "platform/core/Core.h"

class dikiz : public engine::Component {
    ENGINE_COMPONENT(dikiz)
  public:
    engine::Ref<engine::GameObject> respawns;

    void OnEnable() override;
    void ac();
    void kapat();
    void guncelle();
    void Reflect(engine::Reflector& r) override { engine::Field(r, "respawns", respawns); }

  private:
    engine::Routine LookUp();
    bool started_ = false;
};
