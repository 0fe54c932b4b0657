/*
 * Two start-up coroutines that draw their random indices first, wait kDelay seconds, and then
 * place a vehicle: gecikme by instantiating a template, geciktirpark by moving an existing
 * transform.
 */
#include "world/DelayedSpawns.h"

ENGINE_REGISTER_COMPONENT(gecikme)
ENGINE_REGISTER_COMPONENT(geciktirpark)

namespace {

constexpr float kDelay = 2;  // s

template <class T>
int Draw(const std::vector<T>& list) {
    // An empty list gives -1, which the callers must test before they index with it.
    return list.empty() ? -1 : engine::Random::Range(0, static_cast<int>(list.size()));
}

}  // namespace

void gecikme::Reflect(engine::Reflector& r) {
    engine::Field(r, "Spawnyerler", Spawnyerler);
    engine::Field(r, "Vehicle", Vehicle);
}

void gecikme::Start() {
    StartCoroutine(Spawn(), "gecikme");
}

engine::Routine gecikme::Spawn() {
    // The indices are drawn before the wait and used after it, so the lists must not shrink in
    // between.
    const int point = Draw(Spawnyerler), vehicle = Draw(Vehicle);
    co_await engine::WaitForSeconds{kDelay};
    if (point < 0 || vehicle < 0) co_return;
    const engine::Transform* at = Spawnyerler[static_cast<size_t>(point)].get();
    const engine::GameObject* original = Vehicle[static_cast<size_t>(vehicle)].get();
    if (!at || !original) co_return;
    spawned = scene()->Instantiate(*original, at->position(), at->rotation());
    // A copy of an inactive template can come out inactive too, so it is switched on here.
    if (engine::GameObject* copy = spawned.get(); copy && !copy->activeSelf()) copy->SetActive(true);
}

void geciktirpark::Reflect(engine::Reflector& r) {
    engine::Field(r, "Spawnyerler", Spawnyerler);
    engine::Field(r, "Vehicle", Vehicle);
    engine::Field(r, "parkyer", parkyer);
}

void geciktirpark::Start() {
    StartCoroutine(Place(), "geciktirpark");
}

engine::Routine geciktirpark::Place() {
    const int point = Draw(Spawnyerler);
    co_await engine::WaitForSeconds{kDelay};
    // The place is shown before the index is tested, so it appears even without spawn points.
    if (engine::GameObject* place = parkyer.get()) place->SetActive(true);
    if (point < 0) co_return;
    const engine::Transform* at = Spawnyerler[static_cast<size_t>(point)].get();
    if (engine::Transform* vehicle = Vehicle.get(); vehicle && at)
        vehicle->SetPositionAndRotation(at->position(), at->rotation());
}
