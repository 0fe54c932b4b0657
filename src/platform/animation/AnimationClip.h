// A clip of a humanoid: for some bones, keyed rotations relative to the bone's rest pose (Euler
// angles in degrees, eased between keys), and optionally keyed offsets of the hips from their rest
// position. Bones the clip has no keys for are left to the layers below it. Clips are built by code.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/HumanBones.h"
#include "platform/core/Asset.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine {

struct BoneKey {
    float time = 0;  // s
    Vector3 euler;   // degrees, turn from the rest pose in the bone's parent frame
};

struct BoneCurve {
    HumanBodyBones bone = HumanBodyBones::Hips;
    std::vector<BoneKey> keys;  // by time
};

struct PositionKey {
    float time = 0;
    Vector3 offset;  // m, from the rest position in the parent frame
};

// One bone of a sampled pose: which parts the clip sets, and their values.
struct BoneSample {
    bool hasRotation = false;
    bool hasPosition = false;
    Quaternion rotation;  // turn from rest
    Vector3 offset;       // from rest
};

class AnimationClip : public Asset {
  public:
    explicit AnimationClip(std::string clipName = {}, float clipLength = 1, bool looping = true);

    float length = 1;  // s; never below 0.001
    bool loop = true;  // a looping clip wraps its time, a one-shot holds its last key
    std::vector<BoneCurve> curves;
    std::vector<PositionKey> hipsPosition;

    // Adds a key, keeping each bone's keys in time order.
    void Key(HumanBodyBones bone, float time, Vector3 euler);
    void KeyHips(float time, Vector3 offset);

    // The pose at `time` (wrapped or clamped); one entry per human bone.
    void Sample(float time, std::vector<BoneSample>& out) const;
};

}  // namespace engine
