/*
 * The occupancy record gates the toll: the collider that Enter accepts charges the wallet and
 * beeps, and others are dropped.
 */
#include "world/sensorhgs.h"

ENGINE_REGISTER_COMPONENT(sensorhgs)

void sensorhgs::Reflect(engine::Reflector& r) {
    engine::Field(r, "para", para);
    engine::Field(r, "ses", ses);
}

void sensorhgs::Start() {
    // A wallet set in the scene wins; the search may find none, so entry tests for null.
    if (!para) para = scene()->FindObjectOfType<T_Money>();
}

void sensorhgs::OnTriggerEnter(engine::Collider& other) {
    if (!world::IsTagged(other, "Player") || !inside_.Enter(other)) return;
    if (T_Money* wallet = para.get()) wallet->hgspara();
    if (engine::AudioSource* beep = ses.get()) beep->Play();
}

void sensorhgs::OnTriggerExit(engine::Collider& other) {
    if (world::IsTagged(other, "Player")) inside_.Exit(other);
}
