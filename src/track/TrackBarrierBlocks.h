// What a barrier collides with: a chain of upright convex blocks along its road-facing line, each as
// long as the line stays within a few centimetres of straight. Solid blocks, not the drawn mesh: a
// bike that meets one at any speed and angle is pushed straight back out of its side (a thin
// triangle wall can be tunnelled through or ridden up at its seams). The road-facing edges of each
// block's ends are bevelled back a little, so that a bike sliding along the chain, pressed a
// centimetre or two into one block, glances off the next instead of striking its end square on.
#pragma once

#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace game {

struct BarrierBlock {
    engine::Vector3 centre;
    engine::Quaternion rotation;        // a turn about the up axis only
    engine::Vector3 size;               // x: thickness, y: height, z: length along the line
    std::vector<engine::Vector3> hull;  // corner points in the block's own frame (about its centre)
};

struct BarrierBlockShape {
    float height = 2.5f;       // m above the line's highest point
    float depth = 1.0f;        // m below its lowest point
    float thickness = 1.5f;    // m away from the road
    float tolerance = 0.05f;   // m the line may stray from a block's face
    float maxLength = 24;      // m
    float bevel = 0.2f;        // m each end's road-facing edge is set back
    float bevelLength = 1.2f;  // m along the line the bevel takes
};

// Blocks along a closed line of points in driving order. `awaySign` is +1 when the road lies to the
// line's left (the right-hand barrier), -1 when it lies to its right.
std::vector<BarrierBlock> BarrierBlocks(const std::vector<engine::Vector3>& line, float awaySign,
                                        const BarrierBlockShape& shape = {});

}  // namespace game
