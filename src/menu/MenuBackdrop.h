// What stands behind every menu screen: the sky with the sun low over a plain, a camera looking
// across it (with the sun-shafts and bloom effects the settings switch), the ambient sound and the
// menu music, and the scene's SettingsLoader that applies the stored choices.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/render/Material.h"

namespace menu {

struct MenuBackdrop {
    engine::GameObject* camera = nullptr;
    engine::AudioSource* ambient = nullptr;
    engine::AudioSource* music = nullptr;
    engine::AudioSource* music2 = nullptr;
};

MenuBackdrop BuildMenuBackdrop(engine::Scene& scene);

// The three skies of the main menu: day, dusk and night.
std::shared_ptr<engine::Material> MenuSky(int index);

}  // namespace menu
