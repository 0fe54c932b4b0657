// A ball joint between two rigid bodies (a tow bar's ball in its coupling): each physics step it
// gives the two bodies equal and opposite impulses at the joint so that the two anchor points move
// together, and pulls them back together when they have drifted apart. The bodies may turn freely
// about the joint. It acts before the world's step, so the step's own forces (gravity, tyres) open
// the joint a little, and the next step closes it again; with the default stiffness the gap stays
// around a centimetre at road speeds.
#pragma once

#include "platform/math/Vector.h"
#include "platform/physics/Rigidbody.h"

namespace carphysics {

class HitchJoint {
  public:
    // Anchors in each body's own frame (the object's, before scale).
    void Connect(engine::Vector3 anchorA, engine::Vector3 anchorB);
    void Disconnect() { connected_ = false; }
    bool connected() const { return connected_; }

    // One step of `dt` seconds on bodies a and b (the joint holds no pointer of its own: the caller
    // passes the bodies it couples every step). Returns the gap it closed from (m).
    float Step(engine::Rigidbody& a, engine::Rigidbody& b, float dt) const;

    // World positions of the two anchors now.
    engine::Vector3 WorldAnchorA(const engine::Rigidbody& a) const;
    engine::Vector3 WorldAnchorB(const engine::Rigidbody& b) const;

    float stiffness = 0.3f;   // 0..1: share of the gap closed each step
    float maxCloseSpeed = 3;  // m/s: the fastest the anchors are pulled together (a coupling that
                              // starts half a metre apart settles in a fraction of a second, no jolt)

  private:
    engine::Vector3 anchorA_, anchorB_;
    bool connected_ = false;
};

}  // namespace carphysics
