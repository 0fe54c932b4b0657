/*
 * Applies the stored effect and ambient sound choices to a scene. Start does both once, and
 * Settings calls ApplyEffects again after a toggle has been stored.
 */
#include "menu/SettingsLoader.h"

#include "platform/render/Bloom.h"
#include "platform/render/SunShafts.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(SettingsLoader)

bool SettingsLoader::StoredOn(const char* key) {
    return engine::Preferences::GetInt(key) == 3;
}

void SettingsLoader::Start() {
    if (engine::AudioSource* ambient = AmbiantSound.get()) {
        if (StoredOn("AmbientSound"))
            ambient->Play();
        else
            ambient->Stop();
    }
    // The camera must be settled before ApplyEffects, which does nothing without one. A camera
    // that is already set is kept.
    if (!mainCamera.get())
        if (engine::GameObject* tagged = engine::FindWithTag("MainCamera"))
            mainCamera = tagged->GetComponent<engine::Camera>();
    ApplyEffects();
}

// Reads the preferences at each call and skips an effect the camera doesn't have.
void SettingsLoader::ApplyEffects() {
    engine::Camera* camera = mainCamera.get();
    if (!camera) return;
    if (auto* shafts = camera->GetComponent<engine::SunShafts>()) shafts->SetEnabled(StoredOn("Shaft"));
    if (auto* bloom = camera->GetComponent<engine::Bloom>()) bloom->SetEnabled(StoredOn("amplifyColor"));
}

void SettingsLoader::Reflect(engine::Reflector& r) {
    engine::Field(r, "AmbiantSound", AmbiantSound);
    engine::Field(r, "mainCamera", mainCamera);
}
