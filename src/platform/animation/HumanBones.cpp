/*
 * Translates a bone role into its text name by using the role's number as an index into a fixed
 * table, with a range check in front so that no value can read outside the table.
 */
#include "platform/animation/HumanBones.h"

namespace engine {

const char* HumanBoneName(HumanBodyBones bone) {
    // The order must match HumanBodyBones entry for entry, since only position links the two:
    // LeftUpperArm has value 6 and reads names[6]. A role added to the enum enlarges the array,
    // and without a matching string here the last slot would be a null pointer.
    static const char* const names[kHumanBoneCount] = {"Hips",
                                                       "Spine",
                                                       "Chest",
                                                       "Neck",
                                                       "Head",
                                                       "LeftShoulder",
                                                       "LeftUpperArm",
                                                       "LeftLowerArm",
                                                       "LeftHand",
                                                       "RightShoulder",
                                                       "RightUpperArm",
                                                       "RightLowerArm",
                                                       "RightHand",
                                                       "LeftUpperLeg",
                                                       "LeftLowerLeg",
                                                       "LeftFoot",
                                                       "LeftToes",
                                                       "RightUpperLeg",
                                                       "RightLowerLeg",
                                                       "RightFoot",
                                                       "RightToes",
                                                       "LeftThumbProximal",
                                                       "LeftThumbDistal",
                                                       "LeftIndexProximal",
                                                       "LeftIndexDistal",
                                                       "RightThumbProximal",
                                                       "RightThumbDistal",
                                                       "RightIndexProximal",
                                                       "RightIndexDistal"};
    // An enum class can hold any int through a cast, so the number is tested on both sides.
    int i = static_cast<int>(bone);
    // LastBone is 29, equal to the count, and so gives "". The strings have static lifetime;
    // callers never free them.
    return i >= 0 && i < kHumanBoneCount ? names[i] : "";
}

}  // namespace engine
