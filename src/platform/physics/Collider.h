// Colliders: the shapes of an object for collisions, triggers and ray casts. A collider belongs to
// the nearest Rigidbody on its object or an ancestor (it moves with that body); without one it is
// static geometry that follows its object when the object is moved by code.
//
// Settings are plain fields; a change is taken up at the next physics step (or ray cast). Static
// colliders are the exception, as a track holds hundreds of them: the physics looks at them again
// only when they (or a parent) move, or colliders or bodies come or go; after changing another
// setting of one (size, centre, trigger, layer, material) call Physics::SyncTransforms().
#pragma once

#include <bit>
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicMaterial.h"

namespace engine {

class Rigidbody;
struct ShapeDesc;

// Folds the values a shape is built from into one key. Compared for every collider every step, so
// plain bit mixing rather than a library hash.
struct ShapeKeyMix {
    size_t value;
    explicit ShapeKeyMix(size_t seed) : value(seed) {}
    void Add(size_t v) { value ^= v + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2); }
    void Add(float v) { Add(static_cast<size_t>(std::bit_cast<uint32_t>(v))); }
    void Add(const void* p) { Add(reinterpret_cast<size_t>(p)); }
};
class PhysicsSystem;

class Collider : public Component {
  public:
    Collider() = default;
    Collider(const Collider& other);  // settings only: the copy registers itself with its own scene
    ~Collider() override;

    // A trigger is a volume: it reports enter/stay/exit of other colliders and blocks nothing.
    bool isTrigger = false;
    // Offset of the shape's centre from the object's origin, in the object's own axes.
    Vector3 center;
    // Shared surface; null means the default (friction 0.6, no bounce).
    std::shared_ptr<PhysicMaterial> sharedMaterial;

    // This collider's own copy of its material ("<name> (Instance)"), made on first use; changing
    // it changes only this collider.
    std::shared_ptr<PhysicMaterial> material();
    void SetMaterial(std::shared_ptr<PhysicMaterial> m);
    // The material in force: the instance if one was made, else the shared one (may be null).
    const std::shared_ptr<PhysicMaterial>& activeMaterial() const;
    // The material a wheel feels where it touches this collider at a world point: the active one,
    // unless the collider varies over its surface (a terrain's layers).
    virtual const std::shared_ptr<PhysicMaterial>& MaterialAt(Vector3 worldPoint) const {
        return activeMaterial();
    }

    // The body this collider moves with (on its object or an ancestor), or null.
    Rigidbody* attachedRigidbody() const;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    // The physics world's view of the shape, in the object's frame before scale. False when the
    // collider has no shape of its own (a wheel) or its data is missing.
    virtual bool DescribeShape(ShapeDesc& out) const = 0;
    // Changes whenever the shape would come out different (cheap: compared every step).
    virtual size_t ShapeKey() const;

    // ---- bookkeeping of the scene's physics (not for game code) ----
    struct WorldLink {
        WorldLink() = default;
        WorldLink(const WorldLink&) {}  // copies start unregistered
        WorldLink& operator=(const WorldLink&) { return *this; }
        PhysicsSystem* system = nullptr;  // cleared by the system before it goes
        uint32_t collider = 0;            // id in the world, 0 = none
        uint32_t body = 0;                // id of the body it was attached to
        Rigidbody* rigidbody = nullptr;   // valid while body != 0: bodies unlink their colliders
        size_t shapeKey = 0;              // what the shape was built from
        Vector3 position;                 // last pose given to the world
        Quaternion rotation;
        Vector3 scale;
        uint64_t version = ~0ull;  // transform versions from the collider up to its body
        uint64_t epoch = 0;        // the system's structure epoch when the body was looked up
        int layer = -1;
        float friction = -1, bounciness = -1;
        bool trigger = false;
        bool dirty = true;
    };
    WorldLink& worldLink() { return link_; }

  private:
    WorldLink link_;
    std::shared_ptr<PhysicMaterial> instance_;
};

}  // namespace engine
