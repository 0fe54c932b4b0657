/*
 * Stores a pose relative to the parent and works out world values on demand by walking up the
 * parent chain. World setters convert through the parent's inverse into local values, then call
 * Touch. SetParent keeps three things in step: the parent pointer, the parent's child list and the
 * scene's list of roots.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Scene.h"

namespace engine {

// Only the local pose is copied. The parent and children are left out, so the copy has to be
// linked into a hierarchy separately.
Transform::Transform(const Transform& o)
    : Component(o),
      localPosition_(o.localPosition_),
      localRotation_(o.localRotation_),
      localScale_(o.localScale_) {}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).normalized() : q.normalized();
    Touch();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // Scales are multiplied per axis and rotations are ignored, so the result is only approximate
    // under a rotated child of an unevenly scaled parent.
    for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 r = localRotation_ * Vector3::Scale(p, localScale_) + localPosition_;
    return parent_ ? parent_->TransformPoint(r) : r;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // Undoes TransformPoint in reverse order: the ancestors first, then this position, rotation
    // and scale.
    Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 r = localRotation_.Inverse() * (local - localPosition_);
    // An axis with scale 0 has no inverse; it gives 0 here and so avoids infinities.
    auto inv = [](float s) { return s == 0.0f ? 0.0f : 1.0f / s; };
    return {r.x * inv(localScale_.x), r.y * inv(localScale_.y), r.z * inv(localScale_.z)};
}

Vector3 Transform::TransformVector(Vector3 v) const {
    return localToWorldMatrix().MultiplyVector(v);
}
Vector3 Transform::InverseTransformVector(Vector3 v) const {
    return worldToLocalMatrix().MultiplyVector(v);
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation stays as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::Rotate(Vector3 e, Space space) {
    Quaternion q = Quaternion::Euler(e);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation((localRotation_ * q).normalized());
    else
        SetRotation((q * rotation()).normalized());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation((localRotation_ * Quaternion::AngleAxis(degrees, axis)).normalized());
    else
        SetRotation((Quaternion::AngleAxis(degrees, axis) * rotation()).normalized());
}

void Transform::Translate(Vector3 delta, Space space) {
    if (space == Space::Self)
        SetPosition(position() + TransformDirection(delta));
    else
        SetPosition(position() + delta);
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    // Refuse cycles: an object cannot become a child of its own descendant.
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;
    // The world pose must be read before parent_ changes, because these getters go through the
    // current parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    Scene* sc = scene();
    if (parent_) {
        std::erase(parent_->children_, this);
    } else if (sc) {
        sc->RemoveRoot(gameObject());
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else if (sc) {
        sc->AddRoot(gameObject());
    }
    if (keepWorldPose) {
        // The setters now convert through the new parent. Without keepWorldPose the local values
        // stay, and the object moves with its new parent.
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // A world scale of 2 under a parent scale of 4 gives a local 0.5. Where the parent's scale
        // is 0, the world value is stored undivided.
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    Touch();
    if (GameObject* go = gameObject()) go->UpdateActiveInHierarchy();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::Find(const std::string& childName) const {
    // Looks at direct children only and returns the first match.
    for (Transform* c : children_)
        if (c->name() == childName) return c;
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    // A root gives 0 whatever its place among the scene's roots.
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

bool Transform::IsChildOf(const Transform* p) const {
    // The walk starts at this object, so a transform counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == p) return true;
    return false;
}

ENGINE_REGISTER_COMPONENT(Transform)

}  // namespace engine
