/*
 * Pays a gift into the wallet and makes the player wait for the next. Start reads the stored time
 * and disables the button when the wait is not over; Update then counts down and enables it again,
 * and GiftClick pays, stores the new time and disables it. The button's `interactable` flag is
 * thus the state that tells Update whether a wait is running.
 */
#include "garage/DailyGift.h"

#include <cmath>
#include <cstdio>

#include "garage/GiftClock.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(DailyReward)
ENGINE_REGISTER_COMPONENT(DailyRewardads)

namespace garage {

using engine::Preferences;

uint64_t DailyGift::ParseTicks(const std::string& text) {
    // A 64-bit number has at most 20 digits; the check in the loop catches 20-digit texts that are
    // still too large.
    if (text.empty() || text.size() > 20) return 0;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        uint64_t next = value * 10 + static_cast<uint64_t>(c - '0');
        if (next / 10 != value) return 0;  // past the 64-bit range
        value = next;
    }
    return value;
}

float DailyGift::RemainingSeconds() const {
    // Unsigned on purpose: a clock set back before the last gift gives a huge elapsed time.
    uint64_t elapsedMs = (GiftClock::NowTicks() - lastGiftGive) / 10000;
    // 10,000 ticks make a millisecond: 100,000,000 ticks since the gift are 10,000 ms, so a wait
    // of 30,000 leaves 20 seconds.
    return (msToWait - static_cast<float>(elapsedMs)) / 1000.0f;
}

bool DailyGift::isGiftReady() {
    if (RemainingSeconds() > 0) return false;
    if (engine::Text* t = GiftTimer.get()) t->text = "Ready!";
    return true;
}

std::string DailyGift::CountdownText(float r) {
    int hours = static_cast<int>(r) / 3600;
    // Whole hours are dropped, so 3,907 seconds and 307 seconds both read "05 m 07 s ".
    float withinHour = r - 3600.0f * static_cast<float>(hours);
    int minutes = static_cast<int>(withinHour) / 60;
    float seconds = std::fmod(withinHour, 60.0f);
    char text[48];
    std::snprintf(text, sizeof text, "%02d m %02d s ", minutes, static_cast<int>(std::lround(seconds)));
    return text;
}

void DailyGift::Start() {
    lastGiftGive = ParseTicks(Preferences::GetString("lastGiftGive"));
    if (!isGiftReady())
        if (engine::Button* b = button.get()) b->interactable = false;
}

void DailyGift::Update() {
    engine::Button* b = button.get();
    if (!b || b->interactable) return;
    if (isGiftReady()) {
        b->interactable = true;
    } else if (engine::Text* t = GiftTimer.get()) {
        t->text = CountdownText(RemainingSeconds());
    }
}

void DailyGift::GiftClick() {
    // A stored value other than 0 makes the click do nothing: no pay and no new wait.
    if (Preferences::GetInt("playGift") != 0) return;
    lastGiftGive = GiftClock::NowTicks();
    if (T_Money* wallet = parasistemi.get()) wallet->bir();
    if (engine::AudioSource* s = ses.get()) s->Play();
    Preferences::SetString("lastGiftGive", std::to_string(lastGiftGive));
    if (engine::Button* b = button.get()) b->interactable = false;
}

void DailyGift::Reflect(engine::Reflector& r) {
    engine::Field(r, "msToWait", msToWait);
    engine::Field(r, "ses", ses);
    engine::Field(r, "giftMoneyValue", giftMoneyValue);
    engine::Field(r, "totalMoneyKey", totalMoneyKey);
    engine::Field(r, "GiftTimer", GiftTimer);
    engine::Field(r, "totalMoney", totalMoney);
    engine::Field(r, "button", button);
    engine::Field(r, "parasistemi", parasistemi);
}

}  // namespace garage

void DailyReward::UpdateDisplay() {
    if (engine::Text* t = totalMoneyText.get()) t->text = garage::MoneyLabel(totalMoney);
}

void DailyReward::Reflect(engine::Reflector& r) {
    // The base call keeps the inherited gift fields in the list beside the label.
    DailyGift::Reflect(r);
    engine::Field(r, "totalMoneyText", totalMoneyText);
}
