// The level manager of a numbered driving level: the level's countdown (minutes and seconds), the
// start, success and fail panels, the helper panel, the bumps the vehicle takes, and the career
// counters written when a level ends. One per level scene, on the object tagged "Manager".
//
// A level runs once StartLevel is called (the start panel's button). It is passed when something
// of the level calls finishx (a parking bay held, the last cargo in, the finish reached first) and
// failed when the countdown runs out or something calls Fail. The time offer's surever gives five
// minutes again, and a level that was failed on time goes on from there.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Core.h"
#include "platform/leveltemplate/VehicleController2017.h"
#include "platform/widgets/Widgets.h"

class ParkingManager : public engine::Component {
    ENGINE_COMPONENT(ParkingManager)
  public:
    static inline engine::Ref<ParkingManager> instance;

    // ---- the countdown ----
    int minutes = 1;                                 // whole minutes left
    float seconds = 0;                               // seconds left within the minute, 0..60
    engine::Ref<engine::Text> timerText;             // "01:30"
    engine::Ref<engine::GameObject> countdownPanel;  // holds the countdown while the level runs

    // ---- the panels ----
    engine::Ref<engine::GameObject> startPanel;  // shown until the level starts
    engine::Ref<engine::GameObject> finishMenu;  // the success panel
    engine::Ref<engine::GameObject> failMenu;    // the level-failed panel
    engine::Ref<engine::GameObject> Helper;      // the level's hints, toggled by the result screen

    // ---- the level ----
    engine::Ref<VehicleController2017> vehicle;  // the player's; no control outside a running level
    int levelReward = 100;                       // "Coins" (and wallet money) a pass pays
    int levelXP = 10;                            // "LevelXP" a pass adds
    std::string walletKey;                       // the stored wallet total a pass also pays into; empty: none
    int collisions = 0;                          // bumps in this run

    // ---- state ----
    bool started = false;
    bool finished = false;  // passed
    bool failed = false;

    // Called once when the level starts, is passed or is failed (the scene's panels, countdown and
    // rivals hook in here).
    std::function<void()> onStarted;
    std::function<void()> onFinished;
    std::function<void()> onFailed;

    void StartLevel();
    // The level is passed: the finish menu shows, the countdown panel and text hide.
    void finishx();
    void Fail();
    // The countdown's minutes become 5; a level failed on time runs again.
    void surever();
    void RegisterCollision();

    bool running() const { return started && !finished && !failed; }
    float secondsLeft() const { return static_cast<float>(minutes) * 60 + seconds; }
    // "mm:ss" of the time left, seconds rounded up so that "00:00" means the time is over.
    std::string TimeText() const;

    void Reflect(engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void ShowTime();
    void Control(bool on);
    void WriteCollisions();
    int collisionsWritten_ = 0;
};
