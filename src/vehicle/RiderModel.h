// The rider, made by code: a humanoid skeleton of 21 body bones and 8 finger bones, one skinned
// mesh (suit, gloves, boots in vertex colours) drawn with skinning in the vertex shader, a helmet
// on the head bone, two hidden reference hands in the grip pose, and the riding clips: sit (the
// base), tuck, lean (sampled by the lean, left to right), look back and celebrate.
#pragma once

#include <memory>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/Core.h"
#include "vehicle/VehicleParts.h"

struct RiderClips {
    std::shared_ptr<engine::AnimationClip> sit, tuck, lean, lookBack, celebrate;
};

// The clips every rider shares.
const RiderClips& RiderClipSet();

struct RiderModelParts {
    engine::GameObject* rider = nullptr;  // the root: the animator, the skinned body
    engine::Animator* animator = nullptr;
    engine::GameObject* leftHandRef = nullptr;
    engine::GameObject* rightHandRef = nullptr;
    vehicle_parts::DetailLevels levels;  // the body, helmet and silhouette blocks of each level
};

// Builds a rider under `parent` with its suit in `suit` and helmet in `helmet` colours. The rider's
// hips rest at the root; the animator has the clips as layers in RiderLayer order.
RiderModelParts BuildRider(engine::GameObject& parent, engine::Color suit, engine::Color helmet);

enum class RiderLayer { Sit = 0, Tuck = 1, Lean = 2, LookBack = 3, Celebrate = 4 };
