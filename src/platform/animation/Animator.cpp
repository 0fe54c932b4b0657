/*
 * Poses humanoid models by writing straight into their bone transforms. Once a frame the scene
 * system evaluates each active animator: the bones return to rest, the layers are blended in from
 * first to last, and then, if IK is on, the receivers set goals and the limbs and the look-at are
 * solved. The order matters, since each layer builds on the pose left by those before it and IK
 * bends the finished blend. All of it rests on the recorded rest pose, which must be taken while
 * the model stands in it.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/LimbIK.h"
#include "platform/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator)

void Animator::Reflect(Reflector& r) {
    Field(r, "enabledIK", enabledIK);
    Field(r, "speed", speed);
    Field(r, "elbowBendHint", elbowBendHint);
    Field(r, "kneeBendHint", kneeBendHint);
    Field(r, "lookAtMaxDegrees", lookAtMaxDegrees);
    // The rest pose is not among the reflected fields; CaptureRestPose records it from the bones
    // bound here.
    Field(r, "bones", bones_);
    // Reading may leave a list of another size, while the loops below index it up to
    // kHumanBoneCount unchecked.
    bones_.resize(kHumanBoneCount);
}

// A null transform unbinds the role; its old rest record stays but is not used while the role is
// unbound.
void Animator::SetBone(HumanBodyBones bone, Transform* t) {
    int i = static_cast<int>(bone);
    if (i < 0 || i >= kHumanBoneCount) return;
    bones_[static_cast<size_t>(i)] = t;
    if (t) rest_[i] = {t->localPosition(), t->localRotation()};
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? bones_[i].get() : nullptr;
}

void Animator::CaptureRestPose() {
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (Transform* t = bones_[i].get()) rest_[i] = {t->localPosition(), t->localRotation()};
}

void Animator::ResetToRestPose() {
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (Transform* t = bones_[i].get()) {
            t->SetLocalPosition(rest_[i].position);
            t->SetLocalRotation(rest_[i].rotation);
        }
}

// Returns the index that the weight and fade methods take. It holds only as long as the order of
// the layers is left alone.
int Animator::AddLayer(std::shared_ptr<AnimationClip> clip, float weight) {
    AnimatorLayer layer;
    layer.clip = std::move(clip);
    layer.weight = layer.targetWeight = std::clamp(weight, 0.0f, 1.0f);
    layers.push_back(std::move(layer));
    return static_cast<int>(layers.size()) - 1;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return;
    // Both values are set, or the next Sample would start fading back to the old target.
    layers[layer].weight = layers[layer].targetWeight = std::clamp(weight, 0.0f, 1.0f);
}

// Only sets the course; Sample moves the weight. From 0 to 1 at a rate of 4 takes 0.25 s, and a
// rate of 0 or less freezes the weight where it is.
void Animator::FadeLayer(int layer, float targetWeight, float rate) {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return;
    layers[layer].targetWeight = std::clamp(targetWeight, 0.0f, 1.0f);
    layers[layer].fadeRate = std::max(rate, 0.0f);
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers.size()) ? layers[layer].weight : 0.0f;
}

// Meant to be called from OnAnimatorIK: with IK on, a weight set before Evaluate is cleared before
// the solver sees it.
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[static_cast<int>(goal)].positionWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[static_cast<int>(goal)].rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}
// Unlike the weights, the target position and rotation survive from pass to pass.
void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 position) {
    goals_[static_cast<int>(goal)].position = position;
}
// Blended against the end bone's rotation(), not its local rotation, so it must be given in that
// same space.
void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion rotation) {
    goals_[static_cast<int>(goal)].rotation = rotation;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return goals_[static_cast<int>(goal)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return goals_[static_cast<int>(goal)].rotationWeight;
}
void Animator::SetLookAtWeight(float weight) {
    lookAtWeight_ = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetLookAtPosition(Vector3 position) {
    lookAtPosition_ = position;
}

void Animator::Evaluate(float dt) {
    Sample(dt);
    // With IK off the receivers are not called either.
    if (!enabledIK) return;
    for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0;
    lookAtWeight_ = 0;
    // The receivers run after the layers, so they can read this frame's sampled bones when they
    // choose their goals.
    for (auto* receiver : gameObject()->GetComponents<AnimatorIKReceiver>()) {
        // The receiver interface has no enabled state, so the cast reaches the component side of
        // the same object to skip disabled ones.
        auto* c = dynamic_cast<Component*>(receiver);
        if (c && !c->enabled()) continue;
        // There is a single IK pass however many layers exist, hence the fixed index.
        receiver->OnAnimatorIK(0);
    }
    SolveIK();
}

void Animator::Sample(float dt) {
    // A NaN added to a layer's clock would stay there in every later frame.
    if (!std::isfinite(dt)) dt = 0;
    // Without this fresh start, additive layers would pile up on their own result from the last
    // frame, and bones without keys would keep old IK turns.
    ResetToRestPose();
    for (size_t li = 0; li < layers.size(); ++li) {
        AnimatorLayer& layer = layers[li];
        // The step is cut off at the target, so a weight of 0.9 with a step of 0.2 lands on 1, not
        // 1.1. Fades use the size of dt alone and ignore both speeds.
        if (layer.weight != layer.targetWeight) {
            float step = layer.fadeRate * std::fabs(dt);
            layer.weight = layer.weight < layer.targetWeight
                               ? std::min(layer.weight + step, layer.targetWeight)
                               : std::max(layer.weight - step, layer.targetWeight);
        }
        // The clock advances before the weight is checked, so a layer faded out to 0 keeps its
        // time running and comes back further along in its clip.
        layer.time += dt * layer.speed * speed;
        if (!layer.clip || layer.weight <= 0) continue;
        // Holding the clock at the end lets a one-shot play backwards at once when its speed turns
        // negative, with no overshoot to run off first.
        if (!layer.clip->loop) layer.time = std::min(layer.time, layer.clip->length);
        layer.clip->Sample(layer.time, scratch_);
        // The first layer counts in full at any weight above 0; at 0 it was skipped above and the
        // rest pose shows.
        float w = li == 0 ? 1.0f : layer.weight;
        for (int i = 0; i < kHumanBoneCount; ++i) {
            Transform* t = bones_[i].get();
            const BoneSample& s = scratch_[i];
            if (!t) continue;
            // The additive flag has no effect on the first layer, which is applied as a replacing
            // one.
            if (layer.additive && li > 0) {
                // The turn is scaled by blending from no turn, then applied in the bone's current
                // local frame. A turn of 30 degrees at weight 0.5 adds 15.
                if (s.hasRotation)
                    t->SetLocalRotation(t->localRotation() *
                                        Quaternion::Slerp(Quaternion::identity(), s.rotation, w));
                if (s.hasPosition) t->SetLocalPosition(t->localPosition() + s.offset * w);
                continue;
            }
            if (s.hasRotation) {
                // Clip turns are relative to rest, so they are put on the rest rotation and not on
                // the current pose. The blend then starts from what the lower layers left.
                Quaternion posed = rest_[i].rotation * s.rotation;
                t->SetLocalRotation(w >= 1 ? posed : Quaternion::Slerp(t->localRotation(), posed, w));
            }
            if (s.hasPosition) {
                Vector3 posed = rest_[i].position + s.offset;
                t->SetLocalPosition(Vector3::Lerp(t->localPosition(), posed, w));
            }
        }
    }
}

// A limb with any of its three bones unbound is skipped whole, its end rotation included.
void Animator::SolveLimb(const Goal& g, HumanBodyBones upper, HumanBodyBones lower, HumanBodyBones end,
                         Vector3 hint) {
    Transform* u = GetBoneTransform(upper);
    Transform* l = GetBoneTransform(lower);
    Transform* e = GetBoneTransform(end);
    if (!u || !l || !e) return;
    if (g.positionWeight > 0) SolveTwoBoneIK(*u, *l, *e, g.position, hint, g.positionWeight);
    // This comes after the position step, because bending the limb carries the end bone along and
    // would spoil a rotation set earlier.
    if (g.rotationWeight > 0) e->SetRotation(Quaternion::Slerp(e->rotation(), g.rotation, g.rotationWeight));
}

void Animator::SolveIK() {
    Transform* hips = GetBoneTransform(HumanBodyBones::Hips);
    // The hints turn with the hips, so knees and elbows keep bending the right way when the body
    // leans or turns. Without a hips bone the animator's own object stands in.
    Quaternion frame = hips ? hips->rotation() : transform()->rotation();
    Vector3 elbow = frame * elbowBendHint, knee = frame * kneeBendHint;
    using B = HumanBodyBones;
    SolveLimb(goals_[static_cast<int>(AvatarIKGoal::LeftFoot)], B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot,
              knee);
    SolveLimb(goals_[static_cast<int>(AvatarIKGoal::RightFoot)], B::RightUpperLeg, B::RightLowerLeg,
              B::RightFoot, knee);
    SolveLimb(goals_[static_cast<int>(AvatarIKGoal::LeftHand)], B::LeftUpperArm, B::LeftLowerArm, B::LeftHand,
              elbow);
    SolveLimb(goals_[static_cast<int>(AvatarIKGoal::RightHand)], B::RightUpperArm, B::RightLowerArm,
              B::RightHand, elbow);
    if (lookAtWeight_ > 0) {
        // The neck takes part of the turn, the head the rest, so the look reads as a turn of both.
        if (Transform* neck = GetBoneTransform(B::Neck))
            LookAtTarget(*neck, Vector3::forward(), lookAtPosition_, lookAtWeight_ * 0.4f, lookAtMaxDegrees);
        // The head goes second, starting from where the turned neck has left it. With the default
        // limit of 80, the neck's share of 0.4 is 32 degrees and the head's limit of 0.6 is 48,
        // which together make 80.
        if (Transform* head = GetBoneTransform(B::Head))
            LookAtTarget(*head, Vector3::forward(), lookAtPosition_, lookAtWeight_, lookAtMaxDegrees * 0.6f);
    }
}

// Runs every animator of the scene once a frame, between the routines and LateUpdate.
class AnimationSystem : public SceneSystem {
  public:
    explicit AnimationSystem(Scene& scene) : scene_(scene) {}
    // Without presentation the layer clocks and fades stand still and OnAnimatorIK is not called,
    // so game rules must not depend on them.
    void OnAnimate() override {
        // Poses are only ever seen.
        if (!Application::hasPresentation()) return;
        float dt = Time::deltaTime();
        // The scene is searched anew each frame, so animators need not sign on or off here. A dt
        // of 0 still rebuilds the pose and runs IK.
        for (Animator* a : scene_.FindObjectsOfType<Animator>())
            if (a->isActiveAndEnabled()) a->Evaluate(dt);
    }

  private:
    Scene& scene_;  // the system lives inside its scene
};

namespace {
// Constructed during static initialisation; the factory then makes a system for the scene it is
// given, which is why nothing else here creates one.
const SceneSystemRegistration registration{50, [](Scene& scene) -> std::unique_ptr<SceneSystem> {
                                               return std::make_unique<AnimationSystem>(scene);
                                           }};
}  // namespace

}  // namespace engine
