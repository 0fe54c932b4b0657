// The bones of a humanoid skeleton by role, and the four limb goals of the IK pass. Models map
// their own bone objects onto these roles, so clips and IK work on any humanoid.
#pragma once

namespace engine {

enum class HumanBodyBones {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    LeftToes,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    RightToes,
    // Each hand has a thumb and one block for the four fingers, in two segments each.
    LeftThumbProximal,
    LeftThumbDistal,
    LeftIndexProximal,
    LeftIndexDistal,
    RightThumbProximal,
    RightThumbDistal,
    RightIndexProximal,
    RightIndexDistal,
    LastBone
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);

// The role's name ("LeftUpperArm"); "" for an out-of-range value.
const char* HumanBoneName(HumanBodyBones bone);

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

}  // namespace engine
