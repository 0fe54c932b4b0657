// The chassis rotations of one recorded motorbike, kept compactly like its frames
// (see VehicleStateList).
#pragma once

#include <cstddef>

#include "replay/QuantisedFrames.h"
#include "replay/ReplayRecords.h"

class ChassisStateList {
  public:
    ChassisStateList();

    size_t size() const { return frames_.size(); }
    bool empty() const { return frames_.size() == 0; }
    MotorbikeChassisState operator[](size_t index) const;
    void push_back(const MotorbikeChassisState& state);
    void clear();
    size_t ByteSize() const { return frames_.ByteSize(); }

  private:
    QuantisedFrames frames_;
    engine::Quaternion last_;
};
