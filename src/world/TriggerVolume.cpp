/*
 * Turns collider events into vehicle events: colliders are grouped by OwnerOf, and Occupants keeps
 * one count for each owner. Every Enter needs its Exit, or the owner stays listed until it is
 * destroyed or Clear is called.
 */
#include "world/TriggerVolume.h"

#include <algorithm>

#include "platform/physics/Rigidbody.h"

namespace world {

engine::GameObject* OwnerOf(const engine::Collider& collider) {
    if (const engine::Rigidbody* body = collider.attachedRigidbody()) return body->gameObject();
    return collider.gameObject();
}

bool IsTagged(const engine::Collider& collider, const std::string& tag) {
    return collider.CompareTag(tag) || OwnerOf(collider)->CompareTag(tag);
}

bool Occupants::Enter(const engine::Collider& collider) {
    // Owners that went away without leaving (destroyed inside the volume) are dropped here.
    std::erase_if(counts_, [](const auto& e) { return !e.first; });
    engine::GameObject* owner = OwnerOf(collider);
    // Three colliders of one car entering in turn return true, false, false; leaving, they return
    // false, false, true.
    for (auto& [who, count] : counts_)
        if (who.get() == owner) return ++count == 1;
    counts_.emplace_back(owner, 1);
    return true;
}

bool Occupants::Exit(const engine::Collider& collider) {
    engine::GameObject* owner = OwnerOf(collider);
    for (auto it = counts_.begin(); it != counts_.end(); ++it)
        if (it->first.get() == owner) {
            if (--it->second > 0) return false;
            counts_.erase(it);
            return true;
        }
    // An exit with no recorded entry, as after Clear, is not reported as a departure.
    return false;
}

bool Occupants::Inside(const engine::GameObject& owner) const {
    return std::any_of(counts_.begin(), counts_.end(),
                       [&](const auto& e) { return e.first.get() == &owner; });
}

// A destroyed owner stays in the list until the next Enter, so only live ones count here.
bool Occupants::Empty() const {
    return std::none_of(counts_.begin(), counts_.end(),
                        [](const auto& e) { return e.first.get() != nullptr; });
}

}  // namespace world
