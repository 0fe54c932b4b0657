#include "levels/Success.h"

#include <algorithm>

#include "platform/render/QualitySettings.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(Success)

using engine::Preferences;

void Success::Start() {
    StartCoroutine(FindManager(), "FindManager");
}

engine::Routine Success::FindManager() {
    co_await engine::WaitForEndOfFrame{};
    if (engine::GameObject* go = engine::FindWithTag("Manager")) manager = go->GetComponent<ParkingManager>();
}

void Success::ReloadLevel() {
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
}

void Success::Continue() {
    // The next level becomes the one to play. It is open from now on, but replaying an early level
    // and going on must not open a level nobody has passed.
    const int next = Preferences::GetInt("TruckLevelID") + 1;
    Preferences::SetInt("TruckLevelID", next);
    Preferences::SetInt("TruckLevelNum", std::max(Preferences::GetInt("TruckLevelNum"), next));
    Preferences::Save();
    ReloadLevel();
    engine::Log::Info("levelsuan" + std::to_string(Preferences::GetInt("TruckLevelNum")));
}

void Success::Continueson() {
    // Ten levels back, never past the first level: stored keys below it would leave the level
    // scene empty and the level choice with nothing open.
    Preferences::SetInt("TruckLevelID", std::max(0, Preferences::GetInt("TruckLevelID") - 10));
    Preferences::SetInt("TruckLevelNum", std::max(1, Preferences::GetInt("TruckLevelNum") - 10));
    Preferences::Save();
    ReloadLevel();
    engine::Log::Info("levelsuan" + std::to_string(Preferences::GetInt("TruckLevelNum")));
}

void Success::Retry() {
    if (engine::Text* t = LoadingTXT.get()) t->text = "Loading...";
    ReloadLevel();
}

void Success::Exit() {
    engine::SceneManager::LoadScene("garaj");
}

void Success::giris() {
    engine::SceneManager::LoadScene("giris");
}

void Success::ActiveHelper() {
    ParkingManager* m = manager.get();
    if (!m) return;
    if (engine::GameObject* helper = m->Helper.get()) helper->SetActive(!helper->activeSelf());
}

void Success::durdur() {
    engine::Time::SetTimeScale(0);
}

void Success::devam() {
    engine::Time::SetTimeScale(1);
}

void Success::highs() {
    engine::QualitySettings::SetQualityLevel(2, true);
}

void Success::med() {
    engine::QualitySettings::SetQualityLevel(1, true);
}

void Success::low() {
    engine::QualitySettings::SetQualityLevel(0, true);
}
