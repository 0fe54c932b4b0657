/*
 * Turns the car's reports into points and wallet money. The car's calls only set fields and the
 * stop timer; Update reads them each frame and, by mode, calls Score while a drift runs or Bank
 * when it does not. The flag `saved` links those two: Score clears it, and Bank pays only while it
 * is clear, then sets it. Money passes from Bank through unsaved_ and Deposit into the wallet,
 * while separate coroutines raise the factor, mirror the balance and probe the road.
 */
#include "world/DriftManager.h"

#include <cmath>

#include "garage/Wallet.h"
#include "platform/core/TextFormat.h"
#include "platform/physics/Physics.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(DriftManager)

using engine::Preferences;

namespace {

constexpr const char* kStopRoutine = "DriftStop";

void Show(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

void ShowText(engine::Text* label, std::string text) {
    if (label) label->text = std::move(text);
}

}  // namespace

void DriftManager::Reflect(engine::Reflector& r) {
    using engine::Field;
    Field(r, "driftMode", driftMode);
    Field(r, "driftScore", driftScore);
    Field(r, "totalDriftScore", totalDriftScore);
    Field(r, "driftScoreText", driftScoreText);
    Field(r, "totalDriftScoreText", totalDriftScoreText);
    Field(r, "driftScoreMenu", driftScoreMenu);
    Field(r, "isDrifting", isDrifting);
    Field(r, "saved", saved);
    Field(r, "speed", speed);
    Field(r, "healthSlider", healthSlider);
    Field(r, "healthSliderImage", healthSliderImage);
    Field(r, "maxHealth", maxHealth);
    Field(r, "damageIcon", damageIcon);
    Field(r, "delaySliderImage", delaySliderImage);
    Field(r, "canDrift", canDrift);
    Field(r, "driftDelaySpeed", driftDelaySpeed);
    Field(r, "isDriftingTemp", isDriftingTemp);
    Field(r, "driftTime", driftTime);
    Field(r, "driftFactorDelay", driftFactorDelay);
    Field(r, "driftFactorText", driftFactorText);
    Field(r, "driftFactor", driftFactor);
    Field(r, "para", para);
    Field(r, "totalMoneyKey", totalMoneyKey);
    Field(r, "roadDetection", roadDetection);
    Field(r, "roadTag", roadTag);
    Field(r, "isOnRoad", isOnRoad);
    Field(r, "raycastSpot", raycastSpot);
}

void DriftManager::Start() {
    if (totalMoneyKey.empty()) totalMoneyKey = garage::kWalletKey;
    const int32_t balance = Preferences::GetInt(totalMoneyKey);
    unsaved_ = 0;
    Preferences::SetInt(kTotalScoresKey, balance);
    ShowText(para.get(), std::to_string(balance));
    // The probe starts only here, while Score reads roadDetection every frame: switching it on
    // later would leave isOnRoad without updates.
    if (roadDetection) StartCoroutine(GroundRoutine(), "DriftGround");
    totalDriftScore = static_cast<float>(balance);
    if (healthSlider) healthSlider->SetMaxValue(maxHealth);
    StartCoroutine(SaveRoutine(), "DriftSave");
    const bool heat = driftMode == DriftMode::Power || driftMode == DriftMode::DelayPower;
    const bool delay = driftMode == DriftMode::Delay || driftMode == DriftMode::DelayPower;
    if (healthSlider) {
        if (heat) healthSlider->SetValue(0);
        Show(healthSlider->gameObject(), heat);
    }
    if (delaySliderImage) Show(delaySliderImage->gameObject(), delay);
    Show(damageIcon.get(), false);
}

// ---- the car's calls ----

void DriftManager::StartDrfit() {
    // Cancels a pending stop, so a slide that begins within driftTime of the last one continues
    // the same drift and keeps its factor.
    StopCoroutine(kStopRoutine);
    isDrifting = true;
}

void DriftManager::StopDrift() {
    StartCoroutine(StopRoutine(), kStopRoutine);
}

engine::Routine DriftManager::StopRoutine() {
    co_await engine::WaitForSeconds{driftTime};
    // A slide reported by the time the wait ends keeps the drift open; it then takes another
    // StopDrift to close it.
    if (!isDriftingTemp) isDrifting = false;
}

// ---- every frame ----

bool DriftManager::PanelShown() const {
    return driftScoreMenu && driftScoreMenu->activeSelf();
}

float DriftManager::HeatValue() const {
    return healthSlider ? healthSlider->value() : 0.0f;
}

void DriftManager::Score() {
    // Points come only from actual sliding, not from the pause before the drift is closed. At
    // speed 80 a frame adds 0.8.
    if (isDriftingTemp && (!roadDetection || isOnRoad)) driftScore += speed / 100;
    // The panel's active state marks a drift as open, so the factor routine is started once per
    // drift and not every frame.
    if (driftScoreMenu && !driftScoreMenu->activeSelf()) {
        driftScoreMenu->SetActive(true);
        factor_ = StartCoroutine(FactorRoutine(), "DriftFactor");
    }
    ShowText(driftScoreText.get(), std::to_string(static_cast<long long>(std::floor(driftScore))));
    saved = false;
}

// Runs every frame outside a drift; `saved` limits the payment to the first of them.
void DriftManager::Bank() {
    if (!saved) {
        // 150 points at factor 3 bank 450. The factor must be read here, before the panel block
        // below resets it to 1.
        const double banked = static_cast<double>(driftScore) * driftFactor;
        unsaved_ += banked;
        totalDriftScore += static_cast<float>(banked);
        // Into the wallet at once, not at the next save: leaving the world or closing the game
        // within the 3 seconds must not lose a finished drift.
        Deposit();
        driftScore = 0;
        saved = true;
        ShowText(totalDriftScoreText.get(),
                 engine::TextFormat::Money(static_cast<long long>(std::floor(totalDriftScore))));
    }
    if (PanelShown()) {
        driftScoreMenu->SetActive(false);
        // The routine has to stop before the reset, or it would go on raising the factor between
        // drifts.
        if (factor_) StopCoroutine(factor_);
        factor_ = {};
        driftFactor = 1;
    }
}

void DriftManager::Heat() {
    if (!healthSlider) return;
    // With maxHealth 300 the bar turns yellow above 210 and red above 270. A maximum of 0 counts
    // as cold instead of dividing by zero.
    const float p = maxHealth > 0 ? HeatValue() * 100 / maxHealth : 0.0f;
    engine::Image* fill = healthSliderImage.get();
    if (p > 90) {
        if (fill) fill->color = engine::Color::red();
        Show(damageIcon.get(), true);
    } else if (p > 70) {
        // The icon is left as it was in this band: on the way up it stays hidden until 90 percent,
        // on the way down it stays visible until 70.
        if (fill) fill->color = engine::Color::yellow();
    } else {
        if (fill) fill->color = engine::Color::green();
        Show(damageIcon.get(), false);
    }
}

void DriftManager::HeatStep(bool rising) {
    if (!healthSlider) return;
    const float v = HeatValue();
    // One unit per call, so the speed of heating follows the frame rate: 0 to 300 takes 300
    // frames.
    healthSlider->SetValue(rising ? std::min(maxHealth, v + 1) : std::max(0.0f, v - 1));
}

void DriftManager::DelayStep() {
    engine::Image* bar = delaySliderImage.get();
    if (isDrifting) {
        if (bar) Show(bar->gameObject(), true);
        if (canDrift) {
            Score();
            if (driftMode == DriftMode::DelayPower) HeatStep(isDriftingTemp);
        } else {
            // Without a bar the fill counts as 0, so the delay is over on the first frame.
            const float fill = bar ? bar->fillAmount() : 0.0f;
            // At speed 100 and driftDelaySpeed 10 the bar loses 0.1 * 10 * 1 * 2 = 2 per second,
            // so a full bar lasts half a second; at speed 50 it lasts a full second.
            const float next = fill - engine::Time::deltaTime() * 0.1f * driftDelaySpeed * (speed / 100) * 2;
            if (bar) bar->SetFillAmount(next);
            if (next <= 0) canDrift = true;
        }
    } else {
        // Each new drift has to sit through the delay again, with the bar refilled.
        canDrift = false;
        if (bar) {
            bar->SetFillAmount(1);
            Show(bar->gameObject(), false);
        }
        Bank();
        if (driftMode == DriftMode::DelayPower && HeatValue() > 0 && !isDriftingTemp) HeatStep(false);
    }
}

void DriftManager::Update() {
    switch (driftMode) {
        case DriftMode::Normal:
            // Only this mode has a speed floor: dropping below 50 banks the points and resets the
            // factor even while isDrifting is still set.
            if (speed >= 50 && isDrifting)
                Score();
            else
                Bank();
            break;
        case DriftMode::Power:
            Heat();
            if (isDrifting) {
                Score();
                // Heat rises only while the tyre slides and already falls during the pause before
                // the drift is closed.
                HeatStep(isDriftingTemp);
            } else {
                Bank();
                if (HeatValue() > 0 && !isDriftingTemp) HeatStep(false);
            }
            break;
        case DriftMode::Delay:
            DelayStep();
            break;
        case DriftMode::DelayPower:
            Heat();
            DelayStep();
            break;
    }
}

// ---- routines ----

engine::Routine DriftManager::FactorRoutine() {
    for (;;) {
        // The text is written before the wait, so a drift opens at 1x; with a delay of 1 second it
        // reads 3x after two and a half.
        ShowText(driftFactorText.get(), engine::TextFormat::FloatText(driftFactor) + "x");
        co_await engine::WaitForSeconds{driftFactorDelay};
        driftFactor += 1;
    }
}

int32_t DriftManager::Deposit() {
    // Only what was banked and not yet paid in goes to the wallet, onto the balance as it stands
    // now: tolls, fuel and gifts paid meanwhile stay paid. The banked money is counted apart from
    // the float total, which cannot hold a large balance to the unit; a fraction of a point waits
    // for the next drift.
    const double whole = std::floor(unsaved_);
    const int32_t stored = Preferences::GetInt(totalMoneyKey);
    if (whole < 1) return stored;
    // From 12.75 unsaved, 12 is paid and 0.75 stays for later.
    unsaved_ -= whole;
    const int32_t balance = garage::SaturatingAdd(stored, static_cast<int64_t>(whole));
    Preferences::SetInt(totalMoneyKey, balance);
    return balance;
}

void DriftManager::Save() {
    const int32_t balance = Deposit();
    Preferences::SetInt(kTotalScoresKey, balance);
    ShowText(para.get(), std::to_string(balance));
    Preferences::SetInt(totalMoneyKey, balance);
    // Rebuilds the displayed total from the wallet, so money spent or received elsewhere shows up
    // in it; the unpaid fraction is added so that it is not dropped.
    totalDriftScore = static_cast<float>(balance + unsaved_);
}

engine::Routine DriftManager::SaveRoutine() {
    for (;;) {
        co_await engine::WaitForSeconds{3};
        Save();
    }
}

void DriftManager::CheckGround() {
    engine::Transform* spot = raycastSpot.get();
    if (!spot) return;
    engine::RaycastHit hit;
    // The ray follows the spot's own down direction, so it tilts with the spot. A miss within 100
    // units leaves isOnRoad at its last value.
    if (engine::Physics::Raycast(spot->position(), -spot->up(), hit, 100))
        isOnRoad = hit.gameObject() && hit.gameObject()->CompareTag(roadTag);
}

engine::Routine DriftManager::GroundRoutine() {
    for (;;) {
        co_await engine::WaitForSeconds{0.1f};
        CheckGround();
    }
}
