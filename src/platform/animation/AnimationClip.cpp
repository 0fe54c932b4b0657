/*
 * Stores keyed poses and samples them at a given time. Keys go in sorted by time, and sampling
 * relies on that order for its binary search. Each sampled curve yields two neighbouring keys and
 * an eased fraction, from which the turn or offset is blended. No blend runs from the last key
 * back to the first, so a loop is seamless only if its poses at both ends match.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Smooth in and out between keys, so held poses do not jerk when the next key begins.
float Ease(float t) {
    // The slope is zero at 0 and 1, and halfway stays halfway; 0.25 becomes about 0.156.
    return t * t * (3 - 2 * t);
}

// Outside the keyed range both indices name the nearest end key and f is 0. An empty list gives
// index 0 too, so callers check for keys first. For keys at 0, 1 and 3 s, t = 1.5 gives a = 1, b =
// 2 and a linear 0.25 that eases to about 0.156.
template <class Key>
void Bracket(const std::vector<Key>& keys, float t, size_t& a, size_t& b, float& f) {
    a = b = 0;
    f = 0;
    if (keys.size() < 2 || t <= keys.front().time) return;
    if (t >= keys.back().time) {
        a = b = keys.size() - 1;
        return;
    }
    // The checks above leave t strictly inside the range, so the search finds neither begin nor
    // end and b - 1 is valid.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    b = static_cast<size_t>(it - keys.begin());
    a = b - 1;
    float span = keys[b].time - keys[a].time;
    f = span > 1e-6f ? Ease((t - keys[a].time) / span) : 1.0f;
}

}  // namespace

AnimationClip::AnimationClip(std::string clipName, float clipLength, bool looping)
    : length(std::max(clipLength, 0.001f)), loop(looping) {
    name = std::move(clipName);
}

void AnimationClip::Key(HumanBodyBones bone, float time, Vector3 euler) {
    auto curve =
        std::find_if(curves.begin(), curves.end(), [bone](const BoneCurve& c) { return c.bone == bone; });
    if (curve == curves.end()) {
        curves.push_back({bone, {}});
        // push_back may have moved the storage, so the iterator is taken anew.
        curve = curves.end() - 1;
    }
    // A key with the time of an existing one goes after it, which makes the pose jump at that
    // moment.
    auto at = std::upper_bound(curve->keys.begin(), curve->keys.end(), time,
                               [](float v, const BoneKey& k) { return v < k.time; });
    curve->keys.insert(at, BoneKey{time, euler});
}

void AnimationClip::KeyHips(float time, Vector3 offset) {
    auto at = std::upper_bound(hipsPosition.begin(), hipsPosition.end(), time,
                               [](float v, const PositionKey& k) { return v < k.time; });
    hipsPosition.insert(at, PositionKey{time, offset});
}

void AnimationClip::Sample(float time, std::vector<BoneSample>& out) const {
    out.assign(kHumanBoneCount, BoneSample{});
    // The length is a public field and may have changed since the constructor limited it.
    float len = std::max(length, 0.001f);
    // floor also wraps negative times forward: with a length of 2, -0.5 becomes 1.5.
    float t = loop ? time - std::floor(time / len) * len : std::clamp(time, 0.0f, len);
    if (!std::isfinite(t)) t = 0;
    for (const BoneCurve& c : curves) {
        int i = static_cast<int>(c.bone);
        if (i < 0 || i >= kHumanBoneCount || c.keys.empty()) continue;
        size_t a, b;
        float f;
        Bracket(c.keys, t, a, b, f);
        out[i].hasRotation = true;
        out[i].rotation =
            Quaternion::Slerp(Quaternion::Euler(c.keys[a].euler), Quaternion::Euler(c.keys[b].euler), f);
    }
    if (!hipsPosition.empty()) {
        size_t a, b;
        float f;
        Bracket(hipsPosition, t, a, b, f);
        // The entry may already hold a rotation from a hips curve, so only the position part is
        // filled in.
        BoneSample& hips = out[static_cast<int>(HumanBodyBones::Hips)];
        hips.hasPosition = true;
        hips.offset = Vector3::Lerp(hipsPosition[a].offset, hipsPosition[b].offset, f);
    }
}

}  // namespace engine
