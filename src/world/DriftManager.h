// The free-ride drift score. The free-ride car reports its speed and whether its rear tyre slides;
// a drift runs from the first slide until a second after the last one. Its points (speed / 100 a
// frame) are multiplied by a factor that grows by one every second of the drift and banked into
// the total when it ends; every 3 seconds the banked drift money goes into the wallet. Four modes
// add a heat gauge (Power), a start delay (Delay) or both (DelayPower). With road detection on,
// only slides above ground tagged `roadTag` score.
//
// The wallet may change while the scene runs (tolls, fuel, gifts): a banked drift is added to the
// stored balance as it is then, at once, and the 3-second save only mirrors the balance ("TotalScores",
// the balance label), so money paid or charged by other components is never overwritten and a
// finished drift is never lost by leaving the world before the next save.
#pragma once

#include <string>

#include "platform/carphysics/CarDriftReport.h"
#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

enum class DriftMode { Normal = 0, Power = 1, Delay = 2, DelayPower = 3 };

class DriftManager : public engine::Component, public carphysics::CarDriftReceiver {
    ENGINE_COMPONENT(DriftManager)
  public:
    DriftMode driftMode = DriftMode::Normal;
    float driftScore = 0;
    float totalDriftScore = 0;
    engine::Ref<engine::Text> driftScoreText;
    engine::Ref<engine::Text> totalDriftScoreText;
    engine::Ref<engine::GameObject> driftScoreMenu;
    bool isDrifting = false;
    bool saved = false;
    float speed = 0;  // km/h
    engine::Ref<engine::Slider> healthSlider;
    engine::Ref<engine::Image> healthSliderImage;
    float maxHealth = 300;
    engine::Ref<engine::GameObject> damageIcon;
    engine::Ref<engine::Image> delaySliderImage;
    bool canDrift = false;
    float driftDelaySpeed = 10;
    bool isDriftingTemp = false;
    float driftTime = 1;
    float driftFactorDelay = 1;
    engine::Ref<engine::Text> driftFactorText;
    float driftFactor = 1;
    engine::Ref<engine::Text> para;
    std::string totalMoneyKey;
    bool roadDetection = false;
    std::string roadTag = "Road";
    bool isOnRoad = false;
    engine::Ref<engine::Transform> raycastSpot;

    static constexpr const char* kTotalScoresKey = "TotalScores";

    void StartDrfit() override;
    void StopDrift() override;
    void ReportCar(float speedKmh, bool sliding) override {
        speed = speedKmh;
        isDriftingTemp = sliding;
    }

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;

  private:
    void Score();
    void Bank();
    void Heat();
    void HeatStep(bool rising);
    void DelayStep();
    void Save();
    int32_t Deposit();  // pays what was banked into the wallet; returns the balance
    void CheckGround();
    engine::Routine StopRoutine();
    engine::Routine FactorRoutine();
    engine::Routine SaveRoutine();
    engine::Routine GroundRoutine();
    bool PanelShown() const;
    float HeatValue() const;

    double unsaved_ = 0;  // drift money banked since the last save, not yet in the wallet
    engine::RoutineHandle factor_{};
};

ENGINE_ENUM_NAMES(DriftMode, "Normal", "Power", "Delay", "DelayPower")
