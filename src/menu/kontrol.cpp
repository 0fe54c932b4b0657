/*
 * Runs the main menu's buttons and restores their stored switches. Start reads "ads" and "ses" to
 * set the advert container, the listener's volume and which sound button is visible; the button
 * methods write the same keys or change the sky and the quality level directly.
 */
#include "menu/kontrol.h"

#include "platform/audio/AudioListener.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(kontrol)

using engine::Preferences;

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}
// An unset material leaves the present sky in place instead of clearing it.
void Sky(const std::shared_ptr<engine::Material>& m) {
    if (m) engine::RenderSettings::skybox = m;
}
}  // namespace

void kontrol::Start() {
    if (Preferences::GetInt("ads") == 1) {
        engine::Log::Info("reklamlar kaldırıldı");
        Show(reklamlar, false);
    } else {
        Show(reklamlar, true);
        engine::Log::Info("reklamlar devamediyor");
    }
    // The key is stored the other way round: 0 means sound on, and any other value means silent.
    bool silent = Preferences::GetInt("ses") != 0;
    engine::AudioListener::SetVolume(silent ? 0.0f : 1.0f);
    // One of the two buttons is shown, the one that changes the present state.
    Show(seskapatbuton, !silent);
    Show(sesacbuton, silent);
}

void kontrol::seskapat() {
    Preferences::SetInt("ses", 1);
    Preferences::Save();
    engine::AudioListener::SetVolume(0);
}

void kontrol::sesac() {
    Preferences::SetInt("ses", 0);
    Preferences::Save();
    engine::AudioListener::SetVolume(1);
}

void kontrol::skydegis() {
    Sky(bir);
}
void kontrol::skydegis2() {
    Sky(iki);
}
void kontrol::skydegis3() {
    Sky(uc);
}

void kontrol::yuksek() {
    engine::QualitySettings::SetQualityLevel(2, true);
}
void kontrol::orta() {
    engine::QualitySettings::SetQualityLevel(1, true);
}
void kontrol::lows() {
    engine::QualitySettings::SetQualityLevel(0, true);
}

void kontrol::cikis() {
    engine::Application::Quit();
}

// Stores the switch and leaves the container alone; Start reads it the next time this component
// starts.
void kontrol::noads() {
    Preferences::SetInt("ads", 1);
    Preferences::Save();
}

void kontrol::unlocklevels() {
    Preferences::SetInt("TruckLevelNum", 30);
}

void kontrol::Reflect(engine::Reflector& r) {
    engine::Field(r, "reklamlar", reklamlar);
    engine::Field(r, "bir", bir);
    engine::Field(r, "iki", iki);
    engine::Field(r, "uc", uc);
    engine::Field(r, "sesacbuton", sesacbuton);
    engine::Field(r, "seskapatbuton", seskapatbuton);
}
