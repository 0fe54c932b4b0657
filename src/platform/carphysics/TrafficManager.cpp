/*
 * Keeps the road network, the list of vehicles to avoid and one hold per junction for the AI
 * drivers. Drivers reserve a node before crossing and release it afterwards; holds are matched by
 * owner pointer.
 */
#include "platform/carphysics/TrafficManager.h"

#include <algorithm>

#include "platform/carphysics/CarAIDriver.h"

ENGINE_REGISTER_COMPONENT(TrafficManager)

void TrafficManager::SetNetwork(const std::vector<carphysics::RoadLineDesc>& lines) {
    network.Build(lines);
    // One hold per node, under the same index; a new network drops the old holds.
    holds_.assign(network.nodes().size(), Hold{});
}

void TrafficManager::AddObstacle(engine::Rigidbody* body, bool player) {
    if (!body) return;
    // Keeps each body listed once and lets a repeated call change its player flag.
    RemoveObstacle(body);
    obstacles_.push_back({engine::Ref<engine::Rigidbody>(body), player});
}

void TrafficManager::RemoveObstacle(const engine::Rigidbody* body) {
    std::erase_if(obstacles_, [&](const Obstacle& o) { return !o.body || o.body.get() == body; });
}

bool TrafficManager::Reserve(int node, const void* owner) {
    if (node < 0 || node >= static_cast<int>(holds_.size())) return true;
    Hold& h = holds_[static_cast<size_t>(node)];
    const float now = engine::Time::time();
    // Asking again does not renew the hold: taken at 5 s, it can pass to another owner from 15 s
    // with the default limit.
    if (h.owner == owner) return true;
    if (h.owner && now - h.since < junctionHoldLimit) return false;
    h.owner = owner;
    h.since = now;
    return true;
}

void TrafficManager::Release(int node, const void* owner) {
    if (node < 0 || node >= static_cast<int>(holds_.size())) return;
    Hold& h = holds_[static_cast<size_t>(node)];
    // A car whose hold has lapsed cannot free the junction under its new holder.
    if (h.owner == owner) h = Hold{};
}

void TrafficManager::ReleaseAll(const void* owner) {
    for (Hold& h : holds_)
        if (h.owner == owner) h = Hold{};
}

const void* TrafficManager::HolderOf(int node) const {
    if (node < 0 || node >= static_cast<int>(holds_.size())) return nullptr;
    return holds_[static_cast<size_t>(node)].owner;
}

void TrafficManager::SetDriversEnabled(bool on) {
    driversEnabled_ = on;
    for (CarAIDriver* d : scene()->FindObjectsOfType<CarAIDriver>(true)) d->SetEnabled(on);
}
