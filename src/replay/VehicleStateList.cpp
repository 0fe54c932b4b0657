/*
 * Packs each recorded vehicle step into 17 fixed-point integers and unpacks them again on reading.
 * Appending scales the floats, stores them in one fixed slot order and hands the row to the
 * chunked frame store; reading fetches a row by index and divides the same slots back by the same
 * scales. The two directions share only that slot order and the scale constants, so a change to
 * either has to be made on both sides. The last stored rotation is carried from one append to the
 * next, so frames must be appended in recording order.
 */
#include "replay/VehicleStateList.h"

#include "replay/FixedRotation.h"

namespace {

using P = QuantisedFrames::Predict;

// Channels: position 3, rotation 4, velocity 3, angular velocity 3, throttle, brake, handbrake, steer.
constexpr int kChannels = 17;
constexpr float kPositionScale = 512;  // steps a metre: within a millimetre
constexpr float kMotionScale = 256;    // steps a m/s, or a rad/s: the physics step smooths the rest
constexpr float kInputScale = 1024;    // steps of a whole input

std::vector<P> Channels() {
    std::vector<P> c(kChannels, P::Linear);
    // The inputs start at slot 13, after 3 + 4 + 3 + 3 motion values, matching the slots push_back
    // fills.
    for (int i = 13; i < kChannels; ++i) c[static_cast<size_t>(i)] = P::Previous;  // inputs hold or jump
    return c;
}

void StoreVector(engine::Vector3 v, float scale, int32_t* out) {
    out[0] = QuantisedFrames::ToFixed(v.x, scale);
    out[1] = QuantisedFrames::ToFixed(v.y, scale);
    out[2] = QuantisedFrames::ToFixed(v.z, scale);
}

engine::Vector3 ReadVector(const int32_t* in, float scale) {
    return {QuantisedFrames::FromFixed(in[0], scale), QuantisedFrames::FromFixed(in[1], scale),
            QuantisedFrames::FromFixed(in[2], scale)};
}

}  // namespace

VehicleStateList::VehicleStateList() : frames_(Channels()) {}

void VehicleStateList::push_back(const VehicleState& f) {
    int32_t v[kChannels];
    StoreVector(f.Position, kPositionScale, v);
    replayfixed::StoreRotation(f.Rotation, lastRotation_, v + 3);
    StoreVector(f.Velocity, kMotionScale, v + 7);
    StoreVector(f.AngularVelocity, kMotionScale, v + 10);
    v[13] = QuantisedFrames::ToFixed(f.Throttle, kInputScale);
    v[14] = QuantisedFrames::ToFixed(f.Brake, kInputScale);
    v[15] = QuantisedFrames::ToFixed(f.Handbrake, kInputScale);
    v[16] = QuantisedFrames::ToFixed(f.Steer, kInputScale);
    frames_.Append(v);
}

VehicleState VehicleStateList::operator[](size_t index) const {
    int32_t v[kChannels];
    frames_.Read(index, v);
    return VehicleState(
        ReadVector(v, kPositionScale), replayfixed::ReadRotation(v + 3), ReadVector(v + 7, kMotionScale),
        ReadVector(v + 10, kMotionScale), QuantisedFrames::FromFixed(v[13], kInputScale),
        QuantisedFrames::FromFixed(v[14], kInputScale), QuantisedFrames::FromFixed(v[15], kInputScale),
        QuantisedFrames::FromFixed(v[16], kInputScale));
}

// The remembered rotation goes with the frames, so the first rotation of the next recording does
// not take its sign from the old one.
void VehicleStateList::clear() {
    frames_.Clear();
    lastRotation_ = engine::Quaternion::identity();
}
