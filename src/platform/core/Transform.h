// Position, rotation and scale of an object, relative to its parent, and the object hierarchy.
// Writes are visible at once to later reads and to children's world poses.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine {

enum class Space { Self, World };

class Transform final : public Component {
    ENGINE_COMPONENT(Transform)
  public:
    Transform() = default;
    Transform(const Transform& o);  // copies the local pose; not the parent or children

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Touch();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q;
        Touch();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Touch();
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void Translate(Vector3 delta, Space space = Space::Self);

    Transform* parent() const { return parent_; }
    // keepWorldPose: the object stays where it is in the world; otherwise its local pose is kept.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name (first match), or null.
    Transform* Find(const std::string& childName) const;
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform* p) const;
    // Counts every change of this transform's local pose; a parent's change is not counted here.
    uint64_t version() const { return version_; }
    // Physics leaves static geometry alone until something it hangs from moves: it marks those
    // transforms and their parents, and every change of a marked one moves this one counter on.
    void Watch() { watched_ = true; }
    static uint64_t watchedChanges() { return s_watchedChanges; }

  private:
    friend class GameObject;
    friend class Scene;
    void Touch() {
        ++version_;
        if (watched_) ++s_watchedChanges;
    }
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    // The hierarchy. Parents and children are owned by the scene; a destroyed object leaves the
    // hierarchy before its memory goes, so these never dangle.
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t version_ = 0;
    bool watched_ = false;
    static inline uint64_t s_watchedChanges = 0;
};

}  // namespace engine

// Component::transform() is defined inline with GameObject: whoever can use a Transform can ask a
// component for its own.
#include "platform/core/GameObject.h"
