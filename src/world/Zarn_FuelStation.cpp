/*
 * Trigger entry and exit decide which vehicle is served and when the menu shows, and a purchase
 * turns stored money into fuel for that vehicle. The balance is read from the preferences at each
 * purchase, so changes saved since the start count.
 */
#include "world/Zarn_FuelStation.h"

#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(Zarn_FuelStation)

using engine::Preferences;

void Zarn_FuelStation::Reflect(engine::Reflector& r) {
    using engine::Field;
    Field(r, "targetVehicle", targetVehicle);
    Field(r, "refillSpeed", refillSpeed);
    Field(r, "fuelmenu", fuelmenu);
    Field(r, "cash", cash);
    Field(r, "totalMoney", totalMoney);
    Field(r, "totalMoneyKey", totalMoneyKey);
}

void Zarn_FuelStation::Start() {
    totalMoney = Preferences::GetInt(totalMoneyKey);
}

void Zarn_FuelStation::OnTriggerEnter(engine::Collider& other) {
    if (!inside_.Enter(other)) return;
    if (engine::GameObject* menu = fuelmenu.get()) menu->SetActive(true);
    // The first vehicle keeps the pump; a later arrival does not replace it.
    if (targetVehicle) return;
    if (auto* vehicle = other.GetComponentInParent<carphysics::VehicleControl>()) targetVehicle = vehicle;
}

void Zarn_FuelStation::OnTriggerExit(engine::Collider& other) {
    if (!inside_.Exit(other)) return;
    // Only the served vehicle driving off ends the service: another car passing through the
    // forecourt must not take the pump from the player.
    auto* vehicle = other.GetComponentInParent<carphysics::VehicleControl>();
    // Without the null test, a collider with no vehicle would match an empty targetVehicle and
    // count as served.
    const bool served = vehicle && vehicle == targetVehicle.get();
    if (served) targetVehicle = nullptr;
    if (engine::GameObject* menu = fuelmenu.get(); menu && (served || inside_.Empty()))
        menu->SetActive(false);
}

bool Zarn_FuelStation::Buy(int32_t price, float litres) {
    const int32_t balance = Preferences::GetInt(totalMoneyKey);
    // An exact balance is enough: 100 pays a price of 100 and leaves 0.
    if (balance < price) return false;
    Preferences::SetInt(totalMoneyKey, balance - price);
    if (carphysics::VehicleControl* vehicle = targetVehicle.get()) vehicle->AddFuel(litres);
    if (engine::AudioSource* sound = cash.get()) sound->Play();
    return true;
}
