// Where each collider pair of a step sits among the step's pairs, found again in constant time: a
// search through all of them for every contact point made a crowded step's pairs cost the square of
// their number. Kept from step to step (a new step forgets the last one's pairs without clearing),
// so a steady race allocates nothing here. Internal to platform/physics.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace engine {

class PairIndex {
  public:
    // A new step with up to about `expected` pairs; nothing found yet.
    void Begin(size_t expected) {
        if (++stamp_ == 0) {
            std::fill(stamps_.begin(), stamps_.end(), 0u);
            stamp_ = 1;
        }
        count_ = 0;
        Reserve(expected);
    }
    // The slot for pair (a, b); `fresh` when the pair is new this step (its slot is then the
    // caller's to fill).
    uint32_t& Find(ColliderId a, ColliderId b, bool& fresh) {
        Reserve(count_ + 1);
        const uint64_t key = (uint64_t{a} << 32) | b;
        size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (keys_.size() - 1);
        for (; stamps_[i] == stamp_; i = (i + 1) & (keys_.size() - 1))
            if (keys_[i] == key) {
                fresh = false;
                return values_[i];
            }
        stamps_[i] = stamp_;
        keys_[i] = key;
        ++count_;
        fresh = true;
        return values_[i];
    }

  private:
    // At most half full; growing (rare: the table is kept from step to step) places the pairs
    // found so far again.
    void Reserve(size_t n) {
        if (2 * n <= keys_.size()) return;
        size_t size = std::max<size_t>(64, keys_.size());
        while (2 * n > size) size *= 2;
        std::vector<uint64_t> keys(size);
        std::vector<uint32_t> values(size), stamps(size, 0u);
        for (size_t i = 0; i < keys_.size(); ++i) {
            if (stamps_[i] != stamp_) continue;
            size_t j = static_cast<size_t>((keys_[i] * 0x9E3779B97F4A7C15ull) >> 32) & (size - 1);
            while (stamps[j] == stamp_) j = (j + 1) & (size - 1);
            stamps[j] = stamp_;
            keys[j] = keys_[i];
            values[j] = values_[i];
        }
        keys_ = std::move(keys);
        values_ = std::move(values);
        stamps_ = std::move(stamps);
    }
    std::vector<uint64_t> keys_;
    std::vector<uint32_t> values_, stamps_;  // stamps_[i] == stamp_: slot i is used this step
    uint32_t stamp_ = 0;
    size_t count_ = 0;
};

}  // namespace engine
