// The frames of one recorded vehicle, kept compactly: positions to a millimetre, rotations to a
// hundredth of a degree, velocities to a few millimetres a second and inputs to a thousandth,
// delta-coded in chunks. A 100-racer
// race records every racer every physics step, so whole records (68 bytes each) would run to
// gigabytes over a long race; this keeps a few bytes a frame. Reads return whole records.
#pragma once

#include <cstddef>
#include <utility>

#include "replay/QuantisedFrames.h"
#include "replay/ReplayRecords.h"

class VehicleStateList {
  public:
    VehicleStateList();

    size_t size() const { return frames_.size(); }
    bool empty() const { return frames_.size() == 0; }
    // Frame `index`, below size().
    VehicleState operator[](size_t index) const;
    VehicleState front() const { return (*this)[0]; }
    VehicleState back() const { return (*this)[size() - 1]; }

    void push_back(const VehicleState& frame);
    template <class... Args>
    void emplace_back(Args&&... args) {
        push_back(VehicleState(std::forward<Args>(args)...));
    }
    void clear();
    size_t ByteSize() const { return frames_.ByteSize(); }

  private:
    QuantisedFrames frames_;
    engine::Quaternion lastRotation_;  // the sign of a rotation follows the last one stored
};
