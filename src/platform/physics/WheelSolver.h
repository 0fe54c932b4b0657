// The wheels' part of a physics step (internal to platform/physics): suspension ray casts, then the
// suspension, brake and tyre grip of every wheel of a body solved together as soft constraints, a few
// rounds of impulses, so that the result stays stable at a 0.02 s step with stiff springs.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelCollider.h"

#include <LinearMath/btVector3.h>

class btRigidBody;

namespace engine {

class PhysicsSystem;
class Rigidbody;

class WheelSolver {
  public:
    void Step(PhysicsSystem& system, const std::vector<WheelCollider*>& wheels, float dt);
    // All ten rounds for every body, wheel after wheel in the wheels' order: what the shortcuts
    // below must give to the bit (for tests).
    void SetRoundsInFull(bool full) { inFull_ = full; }
    // Rounds run so far, one per body and round.
    uint64_t rounds() const { return rounds_; }

  private:
    // A friction curve's grip bound for a slip as the rounds ask for it, the peak (below the
    // extremum) worked out once a step.
    struct Grip {
        const WheelFrictionCurve* curve = nullptr;
        float extremumSlip = 0, peak = 0;
        float Limit(float slip) const {
            float s = std::fabs(slip);
            return s <= extremumSlip ? peak : curve->Evaluate(s);
        }
    };
    struct Contact {
        WheelCollider* wheel = nullptr;
        BodyId body = 0;
        // The world's body itself: the rounds below push it and read it back dozens of times a
        // step, so they go to it directly rather than through the world's ids.
        btRigidBody* rb = nullptr;
        btVector3 relBt;            // the point forces act at, from the body's centre of mass
        float tanSideExtremum = 0;  // below this sideways slip ratio the side grip is at its peak
        float radius = 0, inertia = 1;
        float compression = 0;  // m, may exceed the travel when bottoming out
        ColliderId ground = 0;
        Vector3 point, normal, forward, side, apply;
        float massNormal = 0, massForward = 0, massSide = 0;
        float omega = 0;              // wheel spin, rad/s
        float grip = 1, rolling = 0;  // from the ground's material
        float normalImpulse = 0, forwardImpulse = 0, sideImpulse = 0, brakeImpulse = 0;
        // Fixed for the step: the spring's parts, the brake's limit, the grip's slopes.
        float soft = 0, springImpulse = 0, normalDivisor = 1, maxBrake = 0;
        float forwardStiffness = 0, sideStiffness = 0, reach = 0;
        Grip forwardGrip, sideGrip;
    };
    // The body a wheel works on, looked up again only when bodies or the wheel's hierarchy change.
    Rigidbody* BodyOf(PhysicsSystem& system, WheelCollider& w);
    void Airborne(WheelCollider& w, float dt);
    void Finish(PhysicsSystem& system, Contact& c, float dt, bool kinematic);
    static void RollingDrag(PhysicsWorld& world, const Contact& c);
    // What a round changes of a wheel: its impulses and its spin.
    struct State {
        float normal, forward, side, brake, omega;
    };
    static State StateOf(const Contact& c) {
        return {c.normalImpulse, c.forwardImpulse, c.sideImpulse, c.brakeImpulse, c.omega};
    }
    template <class T>
    static bool SameBits(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    // The wheels of one body among order_.
    struct Group {
        btRigidBody* body;
        uint32_t first, count;
    };
    static void Suspension(Contact& c);
    static void Brake(Contact& c);
    static void RollingGrip(Contact& c);
    static void SideGrip(Contact& c);
    template <int N>
    static unsigned Round(Contact* const* c);
    void SolveRounds();
    void SolveBody(const Group& g, int from);
    template <int N>
    void SolveSideBySide(const Group* g);
    static Vector3 PointVelocity(const Contact& c);
    static void Push(const Contact& c, Vector3 impulse);
    std::vector<Contact> contacts_;  // kept between steps: no allocation once warmed up
    std::vector<uint32_t> order_;    // contacts_ to solve, body by body
    std::vector<Group> groups_;
    bool inFull_ = false;
    uint64_t rounds_ = 0;
};

}  // namespace engine
