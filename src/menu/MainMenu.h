// The menu's scene changes: show the loading panel, then load the scene by name; or quit.
#pragma once

#include <string>

#include "platform/core/Core.h"

class MainMenu : public engine::Component {
    ENGINE_COMPONENT(MainMenu)
  public:
    engine::Ref<engine::GameObject> Loading;  // the loading panel

    void LoadLevel(const std::string& name);
    void Exit();
    void Reflect(engine::Reflector& r) override { engine::Field(r, "Loading", Loading); }
};
