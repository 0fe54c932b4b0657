// What a collision event carries: the other side, how fast the two met and where they touch.
// Valid during the event call; keep a Ref<> to anything you need later.
#pragma once

#include <vector>

#include "platform/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point;         // world position of the contact
    Vector3 normal;        // unit, from the other collider towards this one
    float separation = 0;  // metres; negative when the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, null for static geometry
    // This body's velocity minus the other's, as they moved into the step (m/s).
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;  // empty on exit

    GameObject* gameObject() const;  // the other collider's object
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace engine
