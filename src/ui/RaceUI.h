// The race HUD: the panels of each race state, the countdown, finish, reward and failure texts, the
// race message line with its queue and the screen fades. It holds no race rules: the race manager
// tells it when the state changes and which texts to show. One per race scene, through `instance`.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "ui/UiElements.h"

namespace Vorn {
class Statistics;
}

class RaceUI : public engine::Component {
    ENGINE_COMPONENT(RaceUI)
public:
    struct RacingUI {
        UiLabel rank, lap, currentLapTime, previousLapTime, bestLapTime, totalTime;
        UiLabel countdown, raceInfo, finishedText;
        std::vector<RacerInfoUI> inRaceStandings;
        engine::Color playerColor{0, 1, 0, 1};
        engine::Color normalColor{1, 1, 1, 1};
        UiLabel wrongwayText;
        UiImage wrongwayImage;
        void Reflect(engine::Reflector& r);
    };
    struct Rewards {
        UiLabel rewardCurrency, rewardVehicle, rewardTrack;
        void Reflect(engine::Reflector& r);
    };

    static inline engine::Ref<RaceUI> instance;

    engine::Ref<Vorn::Statistics> player;  // the player's racer, looked up at run time
    engine::Ref<engine::GameObject> startingGridPanel;
    std::vector<RacerInfoUI> startingGrid;
    engine::Ref<engine::GameObject> racePanel;
    engine::Ref<engine::GameObject> pausePanel;
    RacingUI racingUI;
    engine::Ref<engine::GameObject> failRacePanel;
    UiLabel failTitle;
    UiLabel failReason;
    engine::Ref<engine::GameObject> raceCompletePanel;
    engine::Ref<engine::GameObject> raceResultsPanel;
    engine::Ref<engine::GameObject> driftResultsPanel;
    engine::Ref<engine::GameObject> driftPanel;
    std::vector<RacerInfoUI> raceResults;
    Rewards rewardTexts;
    engine::Ref<engine::GameObject> replayPanel;
    UiImage progressBar;
    UiImage screenFade;
    float fadeSpeed = 0.5f;  // alpha per second of the screen fades
    bool fadeOnStart = true;
    bool fadeOnExit = true;
    std::string menuScene = "Menu";
    std::vector<std::string> raceInfos;  // messages waiting for the message line

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

    void ClearUI();
    void ConfigureUiBasedOnRaceType();
    // Shows the panels of the race manager's current state and hides the others.
    void UpdateUIPanels();
    // Leaves only the finish text on the racing panel.
    void DisableRacePanelChildren();
    void RefreshInRaceStandings();
    void SetCountDownText(const std::string& value);
    void SetFinishedText(const std::string& word);
    void SetRewardText(const std::string& currency, const std::string& vehicleUnlock, const std::string& trackUnlock);
    void SetFailRace(const std::string& title, const std::string& reason);
    void ShowRaceInfo(const std::string& info, float time, engine::Color c);
    engine::Routine RaceInfo(std::string info, float time, engine::Color c);
    void CheckRaceInfoList();
    engine::Routine ScreenFadeOut(float speed);
    void PauseResume();
    void StartCountDown(float time);
};
