/*
 * Connects the settings screen's widgets to the stored preferences. Start fills the widgets from
 * the store; a toggle's handler then starts a coroutine that stores the new state at the end of
 * the frame and applies it through the scene's SettingsLoader, while the two drop-downs store and
 * apply at once. Toggles are stored as 3 for on and 0 for off, the form SettingsLoader::StoredOn
 * expects, and drop-downs as the chosen index.
 */
#include "menu/Settings.h"

#include <cstdio>

#include "menu/SettingsLoader.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Window.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(Settings)

using engine::Preferences;

namespace {

struct Size {
    int width, height;
};

// Lists the sizes behind the resolution drop-down. The order matters, because the stored choice is
// an index into this list.
std::vector<Size> Resolutions() {
    std::vector<Size> out;
    if (engine::Window* w = engine::Window::current())
        for (const engine::Resolution& r : w->Resolutions())
            if (r.width >= 640 && r.height >= 360) {
                // The display may report one size several times; two modes of 1920 x 1080 become
                // one entry, so the names don't repeat.
                bool seen = false;
                for (const Size& s : out) seen = seen || (s.width == r.width && s.height == r.height);
                if (!seen) out.push_back({r.width, r.height});
            }
    // Used without a window and also when every mode it reports is below 640 x 360, so the list is
    // never empty.
    if (out.empty()) out = {{1280, 720}, {1600, 900}, {1920, 1080}, {2400, 1080}, {1024, 768}};
    return out;
}

}  // namespace

std::vector<std::string> Settings::ResolutionNames() {
    std::vector<std::string> names;
    for (const Size& s : Resolutions())
        names.push_back(std::to_string(s.width) + " x " + std::to_string(s.height));
    return names;
}

void Settings::Start() {
    // Set without notice, so that filling the widgets doesn't run their change handlers and store
    // the values again.
    if (auto* t = AmbientSound.get()) t->SetIsOnWithoutNotify(SettingsLoader::StoredOn("AmbientSound"));
    if (auto* t = Shaft.get()) t->SetIsOnWithoutNotify(SettingsLoader::StoredOn("Shaft"));
    if (auto* t = amplifyColor.get()) t->SetIsOnWithoutNotify(SettingsLoader::StoredOn("amplifyColor"));
    // Before any choice is stored the drop-down shows the level the game runs at, not "low".
    if (auto* d = qualityDrop.get())
        d->SetValueWithoutNotify(Preferences::HasKey("Quality") ? Preferences::GetInt("Quality")
                                                                : engine::QualitySettings::GetQualityLevel());
    if (auto* d = resolutionDrop.get()) d->SetValueWithoutNotify(Preferences::GetInt("Resolution"));
}

// The toggle reference and the key are taken by value because the coroutine goes on after its
// caller has returned. The toggle is looked up again after the wait, as it may be gone by then.
engine::Routine Settings::StoreToggle(engine::Ref<engine::Toggle> toggle, std::string key, bool thenUpdate) {
    co_await engine::WaitForEndOfFrame{};
    engine::Toggle* t = toggle.get();
    if (!t) co_return;
    Preferences::SetInt(key, t->isOn() ? 3 : 0);
    // Must follow the store: the loader reads the preferences, not the toggle.
    if (thenUpdate) UpdateSettings();
}

engine::Routine Settings::StoreAmbientSound() {
    co_await engine::WaitForEndOfFrame{};
    engine::Toggle* t = AmbientSound.get();
    if (!t) co_return;
    Preferences::SetInt("AmbientSound", t->isOn() ? 3 : 0);
    auto* loader = scene()->FindObjectOfType<SettingsLoader>();
    // The choice is already stored here, so a scene without a loader or an ambient source loses
    // just the immediate effect.
    if (engine::AudioSource* ambient = loader ? loader->AmbiantSound.get() : nullptr) {
        if (t->isOn())
            ambient->Play();
        else
            ambient->Stop();
    }
}

void Settings::Set_AmbientSound() {
    StartCoroutine(StoreAmbientSound(), "Set_AmbientSound");
}

void Settings::Set_Shaft() {
    StartCoroutine(StoreToggle(Shaft, "Shaft", true), "Set_Shaft");
}

void Settings::Set_AmplifyColor() {
    StartCoroutine(StoreToggle(amplifyColor, "amplifyColor", true), "Set_AmplifyColor");
}

void Settings::UpdateSettings() {
    if (auto* loader = scene()->FindObjectOfType<SettingsLoader>()) loader->ApplyEffects();
}

void Settings::SetQualityLevel() {
    engine::Dropdown* d = qualityDrop.get();
    if (!d) return;
    Preferences::SetInt("Quality", d->value());
    engine::QualitySettings::SetQualityLevel(d->value(), false);
}

void Settings::SetResolution() {
    engine::Dropdown* d = resolutionDrop.get();
    if (!d) return;
    // Stored as an index, not as a size: with the fixed list, 2 stands for 1920 x 1080.
    Preferences::SetInt("Resolution", d->value());
    // A window on a desktop takes the size at once; on a phone the screen keeps its own.
    std::vector<Size> sizes = Resolutions();
    // The list is built anew, so an index past its end leaves the window as it is.
    if (engine::Window* w = engine::Window::current();
        w && !w->fullscreen() && d->value() < static_cast<int>(sizes.size()))
        w->SetSize(sizes[static_cast<size_t>(d->value())].width,
                   sizes[static_cast<size_t>(d->value())].height);
}

void Settings::Reflect(engine::Reflector& r) {
    engine::Field(r, "AmbientSound", AmbientSound);
    engine::Field(r, "Shaft", Shaft);
    engine::Field(r, "amplifyColor", amplifyColor);
    engine::Field(r, "resolutionDrop", resolutionDrop);
    engine::Field(r, "qualityDrop", qualityDrop);
}
