// Helpers shared by the physics tests: stepping by whole physics steps and making simple bodies.
#pragma once

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/HeadlessWorld.h"

namespace physics_test {

inline engine::PhysicsSystem& PhysicsOf(testing_support::HeadlessWorld& w) {
    return *engine::PhysicsSystem::Of(w.scene());
}

// Runs frames until `steps` more physics steps have been taken.
inline void Steps(testing_support::HeadlessWorld& w, int steps) {
    engine::PhysicsSystem& p = PhysicsOf(w);
    uint64_t target = p.stepCount() + static_cast<uint64_t>(steps);
    while (p.stepCount() < target) w.Frame();
}

// A static box whose top face is at height `top`.
inline engine::GameObject* Ground(testing_support::HeadlessWorld& w, float top = 0,
                                  const char* name = "Ground", engine::Vector3 size = {200, 1, 200}) {
    engine::GameObject* g = w.Create(name);
    g->transform()->SetPosition({0, top - size.y * 0.5f, 0});
    g->AddComponent<engine::BoxCollider>()->size = size;
    return g;
}

inline engine::Rigidbody* Box(testing_support::HeadlessWorld& w, engine::Vector3 at, float mass = 1,
                              engine::Vector3 size = {1, 1, 1}, const char* name = "Box") {
    engine::GameObject* g = w.Create(name);
    g->transform()->SetPosition(at);
    g->AddComponent<engine::BoxCollider>()->size = size;
    auto* rb = g->AddComponent<engine::Rigidbody>();
    rb->SetMass(mass);
    return rb;
}

}  // namespace physics_test
