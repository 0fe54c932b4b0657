/*
 * Keeps a scene's money label and cache in step with the stored wallet. The fixed reward and price
 * methods go through AddStored and PayStored, which change only the store; Update then reloads the
 * cache and redraws. SetMoney goes the other way, changing the cache first and writing it out.
 */
#include "garage/T_Money.h"

#include "platform/input/Input.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(T_Money)

using engine::Preferences;

int32_t T_Money::Stored() const {
    return Preferences::GetInt(totalMoneyKey);
}

// Leaves the cache alone, so a caller that wants the label right at once must set totalMoney and
// call UpdateDisplay itself, as T_Shop::BuyItem does.
void T_Money::Store(int32_t total) const {
    Preferences::SetInt(totalMoneyKey, total);
}

void T_Money::AddStored(int64_t amount) {
    Store(garage::SaturatingAdd(Stored(), amount));
}

void T_Money::PayStored(int32_t price) {
    // Compares with the store rather than the cache. A price of 150 against 149 stored takes
    // nothing; against 150 it leaves 0.
    int32_t total = Stored();
    if (total >= price) Store(total - price);
}

void T_Money::Start() {
    if (!audioSource.get()) audioSource = GetComponent<engine::AudioSource>();
    totalMoney = Stored();
    UpdateDisplay();
}

void T_Money::Update() {
    // Overwrites the cache each frame, so a change to totalMoney that was not stored is lost here.
    totalMoney = Stored();
    if (engine::Text* t = totalMoneyText.get()) t->text = std::to_string(totalMoney);
#ifndef NDEBUG
    // Development builds only: E tops the wallet up for trying the garage out.
    if (engine::Input::GetKeyDown(engine::KeyCode::E)) AddStored(1000000);
#endif
    UpdateDisplay();
}

void T_Money::SetMoney(int32_t value) {
    // Builds on the cached total and stops at the 32-bit limits instead of wrapping.
    totalMoney = garage::SaturatingAdd(totalMoney, value);
    UpdateDisplay();
    Store(totalMoney);
}

void T_Money::odulver() {
    AddStored(500);
    UpdateDisplay();
}

void T_Money::boya() {
    PayStored(50);
    UpdateDisplay();
}

void T_Money::kazass() {
    PayStored(150);
}

void T_Money::hgspara() {
    PayStored(150);
}

void T_Money::gunluk() {
    AddStored(500);
}

void T_Money::rastgele() {
    AddStored(engine::Random::Range(1000, 2000));
}

void T_Money::odulparasi() {
    AddStored(500);
}

void T_Money::bir() {
    AddStored(50000);
}

void T_Money::iki() {
    AddStored(150000);
}

void T_Money::uc() {
    AddStored(250000);
}

void T_Money::dort() {
    AddStored(200000);
}

void T_Money::bes() {
    AddStored(150000);
}

void T_Money::PlayAudio(int id) {
    engine::AudioSource* source = audioSource.get();
    if (!source) return;
    // Id 0 stands for a completed purchase and any other value for a refusal; a missing clip stays
    // silent.
    const auto& clip = id == 0 ? buyClip : errorClip;
    if (clip) source->PlayOneShot(clip);
}

void T_Money::UpdateDisplay() {
    if (engine::Text* t = totalMoneyText.get()) t->text = garage::MoneyLabel(totalMoney);
}

void T_Money::Reflect(engine::Reflector& r) {
    engine::Field(r, "totalMoney", totalMoney);
    engine::Field(r, "totalMoneyKey", totalMoneyKey);
    engine::Field(r, "totalMoneyText", totalMoneyText);
    engine::Field(r, "showOfferWindow", showOfferWindow);
    engine::Field(r, "audioSource", audioSource);
    engine::Field(r, "buyClip", buyClip);
    engine::Field(r, "errorClip", errorClip);
}
