#include "ui/RaceUI.h"

#include "progress/RankManager.h"
#include "race/RaceManager.h"

ENGINE_REGISTER_COMPONENT(RaceUI)

namespace {

void ShowPanel(const engine::Ref<engine::GameObject>& panel, bool show) {
    if (panel) panel->SetActive(show);
}

}  // namespace

void RaceUI::RacingUI::Reflect(engine::Reflector& r) {
    engine::Field(r, "rank", rank);
    engine::Field(r, "lap", lap);
    engine::Field(r, "currentLapTime", currentLapTime);
    engine::Field(r, "previousLapTime", previousLapTime);
    engine::Field(r, "bestLapTime", bestLapTime);
    engine::Field(r, "totalTime", totalTime);
    engine::Field(r, "countdown", countdown);
    engine::Field(r, "raceInfo", raceInfo);
    engine::Field(r, "finishedText", finishedText);
    engine::Field(r, "inRaceStandings", inRaceStandings);
    engine::Field(r, "playerColor", playerColor);
    engine::Field(r, "normalColor", normalColor);
    engine::Field(r, "wrongwayText", wrongwayText);
    engine::Field(r, "wrongwayImage", wrongwayImage);
}

void RaceUI::Rewards::Reflect(engine::Reflector& r) {
    engine::Field(r, "rewardCurrency", rewardCurrency);
    engine::Field(r, "rewardVehicle", rewardVehicle);
    engine::Field(r, "rewardTrack", rewardTrack);
}

void RaceUI::Awake() { instance = this; }

void RaceUI::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void RaceUI::Start() {
    if (fadeOnStart && screenFade.assigned()) StartCoroutine(ScreenFadeOut(fadeSpeed), "ScreenFadeOut");
    ClearUI();
    ConfigureUiBasedOnRaceType();
    UpdateUIPanels();
}

void RaceUI::ClearUI() {
    for (RacerInfoUI& row : startingGrid) {
        row.position.text.clear();
        row.name.text.clear();
        row.vehicleName.text.clear();
    }
    for (size_t i = 0; i < racingUI.inRaceStandings.size(); ++i) {
        RacerInfoUI& row = racingUI.inRaceStandings[i];
        row.position.text = std::to_string(i + 1);
        if (row.container) row.container->SetActive(false);
    }
    for (RacerInfoUI& row : raceResults) {
        row.position.text.clear();
        row.name.text.clear();
        row.totalTime.text.clear();
        row.vehicleName.text.clear();
        row.bestLapTime.text.clear();
    }
    racingUI.raceInfo.text.clear();
    racingUI.countdown.text.clear();
    racingUI.finishedText.text.clear();
    rewardTexts.rewardCurrency.text.clear();
    rewardTexts.rewardVehicle.text.clear();
    rewardTexts.rewardTrack.text.clear();
}

void RaceUI::ConfigureUiBasedOnRaceType() {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    bool drift = rm->_raceType == RaceManager::RaceType::Drift;
    ShowPanel(driftPanel, drift);
    ShowPanel(raceResultsPanel, !drift);
    ShowPanel(driftResultsPanel, drift);
}

void RaceUI::UpdateUIPanels() {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    using S = RaceManager::RaceState;
    S s = rm->_raceState;
    ShowPanel(startingGridPanel, s == S::StartingGrid);
    ShowPanel(racePanel, s == S::Racing);
    ShowPanel(pausePanel, s == S::Paused);
    ShowPanel(failRacePanel, s == S::KnockedOut);
    ShowPanel(raceCompletePanel, s == S::Complete);
    ShowPanel(replayPanel, s == S::Replay);
}

void RaceUI::DisableRacePanelChildren() {
    if (!racePanel) return;
    engine::GameObject* keep = racingUI.finishedText.element.get();
    std::vector<engine::GameObject*> below;
    racePanel->VisitHierarchy(false, [&](const engine::GameObject& go) {
        if (&go != racePanel.get()) below.push_back(const_cast<engine::GameObject*>(&go));
        return true;
    });
    for (engine::GameObject* go : below)
        if (go != keep) go->SetActive(false);
}

void RaceUI::RefreshInRaceStandings() {
    RankManager* rk = RankManager::instance.get();
    if (!rk || rk->totalRacers < 2) return;
    for (size_t i = 0; i < racingUI.inRaceStandings.size() && static_cast<int>(i) < rk->totalRacers; ++i)
        if (racingUI.inRaceStandings[i].container) racingUI.inRaceStandings[i].container->SetActive(true);
}

void RaceUI::SetCountDownText(const std::string& value) { racingUI.countdown.text = value; }

void RaceUI::SetFinishedText(const std::string& word) { racingUI.finishedText.text = word; }

void RaceUI::SetRewardText(const std::string& currency, const std::string& vehicleUnlock, const std::string& trackUnlock) {
    if (!currency.empty()) rewardTexts.rewardCurrency.text = "You won : " + currency + " Cr";
    if (!vehicleUnlock.empty()) rewardTexts.rewardVehicle.text = "You Unlocked : " + vehicleUnlock;
    if (!trackUnlock.empty()) rewardTexts.rewardTrack.text = "You Unlocked : " + trackUnlock;
}

void RaceUI::SetFailRace(const std::string& title, const std::string& reason) {
    failTitle.text = title;
    failReason.text = reason;
}

void RaceUI::ShowRaceInfo(const std::string& info, float time, engine::Color c) {
    StartCoroutine(RaceInfo(info, time, c), "RaceInfo");
}

engine::Routine RaceUI::RaceInfo(std::string info, float time, engine::Color c) {
    UiLabel& label = racingUI.raceInfo;
    if (!label.text.empty()) {
        raceInfos.push_back(info);
        co_return;
    }
    label.text = info;
    label.color = engine::Color(c.r, c.g, c.b, 1);
    co_await engine::WaitForSeconds{time};
    while (label.color.a > 0) {
        label.color.a -= 2 * engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    label.text.clear();
    CheckRaceInfoList();
}

void RaceUI::CheckRaceInfoList() {
    if (raceInfos.empty()) return;
    std::string next = raceInfos.back();
    raceInfos.pop_back();
    StartCoroutine(RaceInfo(next, 2, engine::Color(1, 1, 1, 1)), "RaceInfo");
}

engine::Routine RaceUI::ScreenFadeOut(float speed) {
    if (screenFade.color.a > 0) co_return;
    screenFade.color.a = 1;
    while (screenFade.color.a > 0) {
        screenFade.color.a -= speed * engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
}

void RaceUI::PauseResume() {
    if (RaceManager* rm = RaceManager::instance.get()) rm->PauseRace();
}

void RaceUI::StartCountDown(float time) {
    if (RaceManager* rm = RaceManager::instance.get()) StartCoroutine(rm->Countdown(time), "Countdown");
}

void RaceUI::Reflect(engine::Reflector& r) {
    engine::Field(r, "startingGridPanel", startingGridPanel);
    engine::Field(r, "startingGrid", startingGrid);
    engine::Field(r, "racePanel", racePanel);
    engine::Field(r, "pausePanel", pausePanel);
    engine::Field(r, "racingUI", racingUI);
    engine::Field(r, "failRacePanel", failRacePanel);
    engine::Field(r, "failTitle", failTitle);
    engine::Field(r, "failReason", failReason);
    engine::Field(r, "raceCompletePanel", raceCompletePanel);
    engine::Field(r, "raceResultsPanel", raceResultsPanel);
    engine::Field(r, "driftResultsPanel", driftResultsPanel);
    engine::Field(r, "driftPanel", driftPanel);
    engine::Field(r, "raceResults", raceResults);
    engine::Field(r, "rewardTexts", rewardTexts);
    engine::Field(r, "replayPanel", replayPanel);
    engine::Field(r, "progressBar", progressBar);
    engine::Field(r, "screenFade", screenFade);
    engine::Field(r, "fadeSpeed", fadeSpeed);
    engine::Field(r, "fadeOnStart", fadeOnStart);
    engine::Field(r, "fadeOnExit", fadeOnExit);
    engine::Field(r, "menuScene", menuScene);
    engine::Field(r, "raceInfos", raceInfos);
}
