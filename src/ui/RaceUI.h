// The race HUD: the panels of each race state, the live readouts of the racing panel, the tables
// (starting grid, standings, results), the countdown, finish, reward and failure texts, the race
// message line with its queue and the screen fades. It holds no race rules: every frame it reads the
// race manager, the player's statistics and bike, and rewrites its texts; it hears the race's events
// (state changes, the countdown, rewards) from the race manager's hub. One per race scene, through
// `instance`.
//
// The labels and images are records (UiElements.h) that the HUD writes; at the end of each frame
// their values are copied onto the widgets they name, so code and tests read the records.
#pragma once

#include <string>
#include <vector>

#include "drift/DriftPointController.h"
#include "platform/core/Core.h"
#include "race/RaceHooks.h"
#include "race/RaceListening.h"
#include "ui/UiElements.h"

namespace Vorn {
class Statistics;
}
class DriftPointController;

class RaceUI : public engine::Component, public RaceHud, public DriftInfoBoard, public RaceEventListener {
    ENGINE_COMPONENT(RaceUI)
  public:
    // The HUD's texts and panels are only ever seen.
    unsigned PresentationHooks() const override { return kUpdateHook | kLateUpdateHook; }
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
    struct DriftingUI {
        engine::Ref<engine::GameObject> driftPanel;
        UiLabel totalDriftPoints, currentDriftPoints, driftMultiplier, driftStatus;
        UiLabel goldPoints, silverPoints, bronzePoints;
        void Reflect(engine::Reflector& r);
    };
    struct DriftResults {
        UiLabel totalPoints, driftRaceTime, bestDrift, longestDrift;
        UiImage gold, silver, bronze;
        void Reflect(engine::Reflector& r);
    };
    struct VehicleUI {
        UiLabel currentSpeed, currentGear;
        UiImage nitroBar;
        // The bar's frame and its label: shown only for a vehicle with nitro.
        std::vector<engine::Ref<engine::GameObject>> nitroGauge;
        engine::Ref<engine::GameObject> speedText3D;  // an object with a TextMesh
        engine::Ref<engine::GameObject> gearText3D;
        engine::Ref<engine::GameObject> needle;  // turned about its z axis
        float minNeedleAngle = -20;
        float maxNeedleAngle = 220;
        float rotationMultiplier = 0.85f;
        float needleRotation = 0;
        void Reflect(engine::Reflector& r);
    };
    struct Rewards {
        UiLabel rewardCurrency, rewardVehicle, rewardTrack;
        void Reflect(engine::Reflector& r);
    };

    static inline engine::Ref<RaceUI> instance;

    engine::Ref<Vorn::Statistics> player;  // the player's racer, looked up at run time
    engine::Ref<DriftPointController> driftpointcontroller;
    engine::Ref<engine::GameObject> startingGridPanel;
    std::vector<RacerInfoUI> startingGrid;
    engine::Ref<engine::GameObject> racePanel;
    engine::Ref<engine::GameObject> pausePanel;
    RacingUI racingUI;
    DriftingUI driftUI;
    VehicleUI vehicleUI;
    engine::Ref<engine::GameObject> failRacePanel;
    UiLabel failTitle;
    UiLabel failReason;
    engine::Ref<engine::GameObject> raceCompletePanel;
    engine::Ref<engine::GameObject> raceResultsPanel;
    engine::Ref<engine::GameObject> driftResultsPanel;
    std::vector<RacerInfoUI> raceResults;
    DriftResults driftResults;
    Rewards rewardTexts;
    engine::Ref<engine::GameObject> replayPanel;
    UiImage progressBar;
    UiImage screenFade;
    float fadeSpeed = 0.5f;  // alpha per second of the screen fades
    bool fadeOnStart = true;
    bool fadeOnExit = true;
    std::string menuScene = "Menu";
    std::vector<std::string> raceInfos;  // messages waiting for the message line
    // Strings of messages shown, kept for the next ones to wait in; the text of the message
    // routine being started.
    std::vector<std::string> spareInfos_;
    std::string nextRaceInfo_;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

    void ClearUI();
    void ConfigureUiBasedOnRaceType();
    // Shows the panels of the race manager's current state and hides the others.
    void UpdateUIPanels();
    void UpdateUI();
    void VehicleGUI();
    void DefaultUI();
    void TimeTrialUI();
    void CheckpointRaceUI();
    void EliminationRaceUI();
    void DriftRaceUI();
    void WrongwayUI();
    std::string GetPrevLapTime() const;
    std::string GetBestLapTime() const;
    // Leaves only the finish text on the racing panel.
    void DisableRacePanelChildren() override;

    void ShowStartingGrid();
    void RefreshInRaceStandings() override;
    void ShowInRaceStandings();
    void ShowRaceResults();
    void ShowDriftResults();
    void ShowReplayUI();

    void SetCountDownText(const std::string& value);
    void SetFinishedText(const std::string& word) override;
    void SetRewardText(const std::string& currency, const std::string& vehicleUnlock,
                       const std::string& trackUnlock);
    // The race's state changes, countdown and rewards.
    void OnRaceEvent(const RaceEvent& event) override;
    void SetFailRace(const std::string& title, const std::string& reason) override;
    void ShowRaceInfo(const std::string& info, float time, engine::Color c) override;
    engine::Routine RaceInfo(float time, engine::Color c);
    void KeepRoomForRaceInfo();
    void CheckRaceInfoList();
    void ShowDriftRaceInfo(const std::string& info, engine::Color c) override;
    engine::Routine DriftRaceInfo(std::string info, engine::Color c);
    engine::Routine ScreenFadeOut(float speed);
    engine::Routine ScreenFadeIn(float speed, bool loadScene, std::string scene);
    void StartScreenFadeOut(float speed) override { StartCoroutine(ScreenFadeOut(speed), "ScreenFadeOut"); }
    void PauseResume() override;
    void StartCountDown(float time);
    void Restart();
    // Leaves for the menu scene; while the game has no such scene it quits instead.
    void Exit();

    // Copies every record onto its widget (also run at the end of each frame).
    void ApplyToWidgets();

  private:
    float nextTextLookup_ = 0;  // unscaled time of the next search for the optional 3-D texts
    void LeaveFor(const std::string& scene);
    void PullFromWidgets();
    bool loadRequested_ = false;
    RaceListening raceEvents_;
};
