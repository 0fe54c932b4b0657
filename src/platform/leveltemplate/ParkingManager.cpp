/*
 * Runs one level from start to its result: StartLevel hands over control, Update counts the time
 * down, and finishx or Fail ends the run. Both endings check the same three flags, so a run that
 * is passed or failed ignores further results. Each ending freezes the vehicle, adds to the career
 * totals in Preferences, saves them once and calls its hook last, when flags and totals are
 * settled. surever is the way back from a failure, as it clears the failed flag.
 */
#include "platform/leveltemplate/ParkingManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/TextFormat.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(ParkingManager)

using engine::Preferences;

namespace {

// Adds in 64 bits and clamps, so a total near the int limit sticks there instead of wrapping:
// 2147483600 plus 100 is stored as 2147483647. It does not save; the caller does that once after
// its last total.
void AddStored(const std::string& key, long long amount) {
    const long long v = static_cast<long long>(Preferences::GetInt(key)) + amount;
    Preferences::SetInt(key, static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(),
                                                                    std::numeric_limits<int>::max())));
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace

void ParkingManager::Reflect(engine::Reflector& r) {
    using engine::Field;
    Field(r, "minutes", minutes);
    Field(r, "seconds", seconds);
    Field(r, "timerText", timerText);
    Field(r, "countdownPanel", countdownPanel);
    Field(r, "startPanel", startPanel);
    Field(r, "finishMenu", finishMenu);
    Field(r, "failMenu", failMenu);
    Field(r, "Helper", Helper);
    Field(r, "vehicle", vehicle);
    Field(r, "levelReward", levelReward);
    Field(r, "levelXP", levelXP);
    Field(r, "walletKey", walletKey);
}

void ParkingManager::Awake() {
    instance = this;
}

void ParkingManager::OnDestroy() {
    // Cleared only while it still points here, so a manager that has since taken the slot in Awake
    // keeps it.
    if (instance.get() == this) instance = nullptr;
}

// Panels and control follow `started`, so a level already started before this runs is not put back
// behind its start panel.
void ParkingManager::Start() {
    Show(finishMenu, false);
    Show(failMenu, false);
    Show(Helper, false);
    Show(startPanel, !started);
    Show(countdownPanel, started);
    Control(started);
    ShowTime();
}

void ParkingManager::StartLevel() {
    if (started) return;
    started = true;
    Show(startPanel, false);
    Show(countdownPanel, true);
    Control(true);
    ShowTime();
    if (onStarted) onStarted();
}

void ParkingManager::Update() {
    if (!running()) return;
    seconds -= engine::Time::deltaTime();
    // Borrows whole minutes: 1 minute and 0 seconds less a 0.02 s frame becomes 0 minutes and
    // 59.98 seconds. A loop, because one long frame may use up more than a minute.
    while (seconds < 0 && minutes > 0) {
        --minutes;
        seconds += 60;
    }
    if (seconds <= 0 && minutes <= 0) {
        seconds = 0;
        minutes = 0;
        ShowTime();
        Fail();
        return;
    }
    ShowTime();
}

std::string ParkingManager::TimeText() const {
    int m = std::max(0, minutes);
    // Rounding up can reach 60, which is carried into the minutes: 0 minutes and 59.4 seconds
    // reads "01:00", not "00:60".
    int s = static_cast<int>(std::ceil(std::max(0.0f, seconds)));
    if (s >= 60) {
        m += s / 60;
        s %= 60;
    }
    return engine::TextFormat::Pad2(m) + ":" + engine::TextFormat::Pad2(s);
}

void ParkingManager::ShowTime() {
    if (engine::Text* t = timerText.get()) t->text = TimeText();
}

void ParkingManager::Control(bool on) {
    VehicleController2017* v = vehicle.get();
    if (!v) return;
    v->canControl = on;
    v->brakeInput = on ? 0.0f : 1.0f;
}

// Stores only the bumps since the last write, because a run can end twice: failed with 3 bumps,
// resumed and passed with 5, it adds 3 and then 2.
void ParkingManager::WriteCollisions() {
    AddStored("TotalCollisions", collisions - collisionsWritten_);
    collisionsWritten_ = collisions;
}

void ParkingManager::finishx() {
    if (finished || failed || !started) return;
    finished = true;
    failed = false;
    Show(finishMenu, true);
    Show(failMenu, false);
    Show(countdownPanel, false);
    if (engine::Text* t = timerText.get()) t->gameObject()->SetActive(false);
    Control(false);

    AddStored("TotalPassed", 1);
    // The level played is "TruckLevelID"; passing it opens the one after it.
    const int level = Preferences::GetInt("TruckLevelID");
    // The maximum keeps progress when an old level is replayed: passing level 3 with 7 stored
    // leaves 7.
    Preferences::SetInt("PassedLevels", std::max(Preferences::GetInt("PassedLevels"), level));
    Preferences::SetInt("TruckLevelNum", std::max(Preferences::GetInt("TruckLevelNum"), level + 1));
    AddStored("Coins", levelReward);
    AddStored("LevelXP", levelXP);
    if (!walletKey.empty()) AddStored(walletKey, levelReward);
    WriteCollisions();
    Preferences::Save();
    engine::Log::Info("Level " + std::to_string(level) + " passed");
    if (onFinished) onFinished();
}

void ParkingManager::Fail() {
    if (finished || failed || !started) return;
    failed = true;
    Show(failMenu, true);
    Control(false);
    AddStored("TotalFailed", 1);
    WriteCollisions();
    Preferences::Save();
    engine::Log::Info("Level " + std::to_string(Preferences::GetInt("TruckLevelID")) + " failed");
    if (onFailed) onFailed();
}

// Minutes are set, not added, and the seconds stay: 0:30 left becomes 5:30, while a level that ran
// out resumes at 5:00.
void ParkingManager::surever() {
    minutes = 5;
    if (!failed) {
        ShowTime();
        return;
    }
    // More time for a level that ran out: it goes on where it stopped.
    failed = false;
    Show(countdownPanel, true);
    if (engine::Text* t = timerText.get()) t->gameObject()->SetActive(true);
    Control(true);
    ShowTime();
}

void ParkingManager::RegisterCollision() {
    if (running()) ++collisions;
}
