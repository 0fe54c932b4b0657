/*
 * Stores each chassis rotation as four fixed-point channels, all predicted linearly, and rebuilds
 * it on reading; the last rotation stored decides the sign of the next.
 */
#include "replay/ChassisStateList.h"

#include "replay/FixedRotation.h"

ChassisStateList::ChassisStateList()
    : frames_(std::vector<QuantisedFrames::Predict>(4, QuantisedFrames::Predict::Linear)) {}

void ChassisStateList::push_back(const MotorbikeChassisState& state) {
    int32_t v[4];
    replayfixed::StoreRotation(state.chassisRot, last_, v);
    frames_.Append(v);
}

MotorbikeChassisState ChassisStateList::operator[](size_t index) const {
    int32_t v[4];
    frames_.Read(index, v);
    return MotorbikeChassisState{replayfixed::ReadRotation(v)};
}

void ChassisStateList::clear() {
    frames_.Clear();
    // The next recording then picks its signs from identity, not from the old one's last pose.
    last_ = engine::Quaternion::identity();
}
