/*
 * Start looks up the ParkingManager once; the reward callback hides the failed panel, then calls
 * surever on it, skipping whichever is null.
 */
#include "levels/odulsure.h"

ENGINE_REGISTER_COMPONENT(odulsure)

void odulsure::Start() {
    RewardedOffer::Start();
    park = engine::FindObjectOfType<ParkingManager>();
}

void odulsure::debugss() {
    if (ParkingManager* p = park.get()) p->surever();
}

void odulsure::OyuncuyuOdullendir(const engine::ads::Reward&) {
    if (engine::GameObject* panel = failkapat.get()) panel->SetActive(false);
    if (ParkingManager* p = park.get()) p->surever();
}
