// Scene-wide physics queries and settings, on the active scene's world.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Ref<Collider> collider;
    Vector3 point;       // world
    Vector3 normal;      // unit, the surface's
    float distance = 0;  // m from the ray's origin

    Rigidbody* rigidbody() const;    // the hit collider's body, or null
    GameObject* gameObject() const;  // the hit collider's object, or null
    Transform* transform() const;
};

class Physics {
  public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr uint32_t IgnoreRaycastLayer = 1u << 2;
    // Every layer except "Ignore Raycast".
    static constexpr uint32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;

    // Nearest hit along the ray within maxDistance on the masked layers. Triggers and wheels are not
    // hit, nor a collider that contains the ray's origin (a sensor starting inside its own bike), nor
    // any collider of `ignore`'s hierarchy when given. Colliders added or removed are seen at once;
    // one moved by writing its transform is seen where it is after the next physics step or
    // SyncTransforms() (bodies moved by the physics are always current).
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        uint32_t layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, uint32_t layerMask = DefaultRaycastLayers,
                        const GameObject* ignore = nullptr);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                              float maxDistance = Mathf::Infinity,
                                              uint32_t layerMask = DefaultRaycastLayers,
                                              const GameObject* ignore = nullptr);

    static Vector3 gravity();  // m/s^2, (0, -9.81, 0) unless set
    static void SetGravity(Vector3 g);

    // The layer collision matrix (shared with engine::Layers; applies from the next step).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    // Brings the active scene's world up to date with transforms and colliders changed since the last
    // step. Ray casts see new and removed colliders at once, but objects moved by code only after the
    // next physics step or this call.
    static void SyncTransforms();
};

}  // namespace engine
