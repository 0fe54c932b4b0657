// The graphics settings screen: ambient sound, sun shafts and bloom toggles, and the quality and
// resolution drop-downs. A toggle's choice is stored at the end of the frame it changed in.
#pragma once

#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

class Settings : public engine::Component {
    ENGINE_COMPONENT(Settings)
  public:
    engine::Ref<engine::Toggle> AmbientSound;
    engine::Ref<engine::Toggle> Shaft;
    engine::Ref<engine::Toggle> amplifyColor;
    engine::Ref<engine::Dropdown> resolutionDrop;
    engine::Ref<engine::Dropdown> qualityDrop;

    void Start() override;
    void Reflect(engine::Reflector& r) override;

    void Set_AmbientSound();
    void Set_Shaft();
    void Set_AmplifyColor();
    void SetQualityLevel();
    void SetResolution();
    void UpdateSettings();

    // What the resolution drop-down offers, as "W x H" (the display's modes, or a fixed list of
    // common phone and desktop sizes without a window).
    static std::vector<std::string> ResolutionNames();

  private:
    engine::Routine StoreAmbientSound();
    engine::Routine StoreToggle(engine::Ref<engine::Toggle> toggle, std::string key, bool thenUpdate);
};
