// The animation player of a humanoid model. Its bones (transforms below the model, one per human
// role) keep the rest pose they had when the animator was set up; each frame, after Update and the
// routines, the animation system samples the animator's layers into them and then runs the IK
// pass:
//   1. layer 0 sets every bone it has keys for over the rest pose; each further layer blends its
//      bones over the result by the layer's weight, or adds its turns and offsets to it when the
//      layer is additive (weights move towards their targets at the layers' fade rates);
//   2. components on the animator's object that take the IK callback set goals and weights for
//      the four limbs and the look-at; goal weights start at 0 in every pass, so a goal counts
//      only in the pass that set it;
//   3. each limb with weight reaches its goal by two-bone IK, its end bone turns to the goal's
//      rotation by the rotation weight, and the neck and head turn towards the look-at point.
// Whatever LateUpdate then changes in the bones stays until the next frame's sampling.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/HumanBones.h"
#include "platform/core/Core.h"

namespace engine {

// Components that set IK goals derive from this as well as from Component.
class AnimatorIKReceiver {
  public:
    virtual ~AnimatorIKReceiver() = default;
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

struct AnimatorLayer {
    std::shared_ptr<AnimationClip> clip;
    float weight = 1;        // 0..1, current
    float targetWeight = 1;  // 0..1, where `weight` is heading
    float fadeRate = 4;      // weight change per second towards the target
    float time = 0;          // s into the clip
    float speed = 1;         // clip seconds per second; 0 holds the time where it is set
    bool additive = false;   // adds its turns and offsets to the layers below instead of replacing them
};

class Animator : public Component {
    ENGINE_COMPONENT(Animator)
  public:
    bool enabledIK = true;  // run the IK pass
    float speed = 1;        // scales every layer's clock
    std::vector<AnimatorLayer> layers;
    // Directions (in the hips' frame) that elbows and knees bend towards when a limb is straight.
    Vector3 elbowBendHint{0, 0, -1};
    Vector3 kneeBendHint{0, 0, 1};
    float lookAtMaxDegrees = 80;  // the most the head and neck turn together

    // Binds a role to a bone object and records its rest pose.
    void SetBone(HumanBodyBones bone, Transform* t);
    Transform* GetBoneTransform(HumanBodyBones bone) const;
    // Re-records every bound bone's rest pose from its current local pose.
    void CaptureRestPose();
    // Puts every bound bone back in its rest pose.
    void ResetToRestPose();

    int AddLayer(std::shared_ptr<AnimationClip> clip, float weight = 1);
    void SetLayerWeight(int layer, float weight);  // at once
    void FadeLayer(int layer, float targetWeight, float rate);
    float GetLayerWeight(int layer) const;

    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKPosition(AvatarIKGoal goal, Vector3 position);
    void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    void SetLookAtWeight(float weight);
    void SetLookAtPosition(Vector3 position);
    float GetLookAtWeight() const { return lookAtWeight_; }

    // One frame of `dt` seconds: advances and samples the layers, then the IK pass.
    void Evaluate(float dt);

    void Reflect(Reflector& r) override;

  private:
    struct Goal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0, rotationWeight = 0;
    };
    struct Rest {
        Vector3 position;
        Quaternion rotation;
    };
    void Sample(float dt);
    void SolveIK();
    void SolveLimb(const Goal& g, HumanBodyBones upper, HumanBodyBones lower, HumanBodyBones end,
                   Vector3 hint);

    // By role; reflected so that a copy of the model drives its own bones.
    std::vector<Ref<Transform>> bones_ = std::vector<Ref<Transform>>(kHumanBoneCount);
    std::array<Rest, kHumanBoneCount> rest_{};
    std::array<Goal, 4> goals_{};
    float lookAtWeight_ = 0;
    Vector3 lookAtPosition_;
    std::vector<BoneSample> scratch_;
};

}  // namespace engine
