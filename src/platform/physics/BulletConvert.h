// Conversions between our maths types and Bullet's. Internal to platform/physics: only its .cpp
// files include this. Both use the same axes and handedness, so these are plain copies.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine::bullet {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q.normalized()), ToBt(p));
}

}  // namespace engine::bullet
