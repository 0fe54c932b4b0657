// Inverse kinematics on bone transforms: a two-bone limb (upper, lower, end: shoulder-elbow-hand,
// hip-knee-foot) reaching for a point, and a head turning to look at one. Both work in world space
// on the bones' transforms and leave the bones' lengths as they are.
#pragma once

#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine {

// Turns `upper` and `lower` so that `end` reaches `target`. The limb bends in the plane of its
// current bend, or towards `bendHint` (a world direction) when it is straight. A target out of
// reach gets the limb stretched straight towards it; one closer than the bones allow gets the
// limb folded as far as they go. `weight` 0..1 blends from the current pose to the solved one.
void SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, Vector3 target, Vector3 bendHint,
                    float weight = 1);

// Turns `bone` so that its `forwardAxis` (in the bone's own frame) points at `target`, by at most
// `maxDegrees`, blended by `weight` 0..1.
void LookAtTarget(Transform& bone, Vector3 forwardAxis, Vector3 target, float weight, float maxDegrees);

}  // namespace engine
