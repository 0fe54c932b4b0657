// One per play scene: when the scene starts, plays or stops its ambient sound and switches the
// main camera's sun shafts and bloom as the player stored them.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"

class SettingsLoader : public engine::Component {
    ENGINE_COMPONENT(SettingsLoader)
  public:
    engine::Ref<engine::AudioSource> AmbiantSound;  // the scene's ambient audio source
    engine::Ref<engine::Camera> mainCamera;         // found by the "MainCamera" tag when not set

    void Start() override;
    void Reflect(engine::Reflector& r) override;

    // Enables the camera's effects exactly as "Shaft" and "amplifyColor" say.
    void ApplyEffects();
    // 3 under a key means on.
    static bool StoredOn(const char* key);
};
