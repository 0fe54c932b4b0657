#include "platform/physics/WheelSolver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace engine {

namespace {

constexpr int kIterations = 10;
// Bodies whose wheel rounds go side by side (more than two gain nothing more: the registers run out).
constexpr size_t kLanes = 2;
// Below this speed slip is measured against it instead, so that a wheel at rest does not report
// huge slips from millimetre jitters.
constexpr float kSlipSpeedFloor = 1.0f;
// Cosine of the steepest slope a wheel can stand on (60 degrees from level).
constexpr float kSteepestFooting = 0.5f;

float Dot(Vector3 a, Vector3 b) {
    return Vector3::Dot(a, b);
}

// The grip bound while the tyre still grips, below the curve's extremum (the soft constraint then
// gives the linear part of the curve by itself); past it, Grip::Limit reads the falling curve.
float GripPeak(const WheelFrictionCurve& curve) {
    return std::max(0.0f, curve.extremumValue * std::max(0.0f, curve.stiffness));
}

// Force per unit of slip in the curve's first part, per newton of load.
float SlipStiffness(const WheelFrictionCurve& curve) {
    return std::max(0.0f, curve.extremumValue) * std::max(0.0f, curve.stiffness) /
           std::max(curve.extremumSlip, 1e-3f);
}

}  // namespace

using bullet::FromBt;
using bullet::ToBt;

// The same sums as the world's PointVelocity and AddForceAtPosition (impulse mode), without the
// id lookups: a body's centre of mass does not move while the wheels are solved. Inlined: the rounds
// call them six times a wheel each, and as calls they cost more than their sums.
[[gnu::always_inline]] inline Vector3 WheelSolver::PointVelocity(const Contact& c) {
    return FromBt(c.rb->getVelocityInLocalPoint(c.relBt));
}
[[gnu::always_inline]] inline void WheelSolver::Push(const Contact& c, Vector3 impulse) {
    if (impulse.IsFinite()) c.rb->applyImpulse(ToBt(impulse), c.relBt);
}

// A round of a wheel's impulses is suspension, brake, rolling grip and side grip, each against the
// body's velocity as the previous ones left it.

// Suspension: J = k x dt + (k dt^2 + d dt) u', u' the compression speed after the impulse. Solved
// for J it never overshoots, however stiff the spring or light the body.
[[gnu::always_inline]] inline void WheelSolver::Suspension(Contact& c) {
    float u = -Dot(PointVelocity(c), c.normal);
    float dJ = (c.springImpulse + c.soft * u - c.normalImpulse) / c.normalDivisor;
    float jn = std::max(0.0f, c.normalImpulse + dJ);
    Push(c, c.normal * (jn - c.normalImpulse));
    c.normalImpulse = jn;
}

// Brake: holds the wheel's spin towards zero with at most brakeTorque.
[[gnu::always_inline]] inline void WheelSolver::Brake(Contact& c) {
    float lb = std::clamp(c.brakeImpulse - c.omega * c.inertia, -c.maxBrake, c.maxBrake);
    c.omega += (lb - c.brakeImpulse) / c.inertia;
    c.brakeImpulse = lb;
}

// Rolling grip: drives the contact's slip speed (ground speed - wheel surface speed) to what the
// curve's slope allows for this load.
[[gnu::always_inline]] inline void WheelSolver::RollingGrip(Contact& c) {
    Vector3 v = PointVelocity(c);
    float vf = Dot(v, c.forward);
    float slipSpeed = vf - c.omega * c.radius;
    float ref = std::max({std::fabs(vf), std::fabs(c.omega * c.radius), kSlipSpeedFloor});
    float beta = c.forwardStiffness * c.normalImpulse / ref;
    float dF = (-beta * slipSpeed - c.forwardImpulse) / (1 + beta * c.reach);
    float limitF = c.forwardGrip.Limit(slipSpeed / ref) * c.grip * c.normalImpulse;
    float jf = std::clamp(c.forwardImpulse + dF, -limitF, limitF);
    Push(c, c.forward * (jf - c.forwardImpulse));
    c.omega -= (jf - c.forwardImpulse) * c.radius / c.inertia;
    c.forwardImpulse = jf;
}

// Side grip: against the sideways speed, as the slip angle's curve allows.
[[gnu::always_inline]] inline void WheelSolver::SideGrip(Contact& c) {
    Vector3 v = PointVelocity(c);
    float vs = Dot(v, c.side);
    float refS = std::max(std::fabs(Dot(v, c.forward)), kSlipSpeedFloor);
    float betaS = c.sideStiffness * c.normalImpulse / refS;
    float dS = (-betaS * vs - c.sideImpulse) / (1 + betaS / c.massSide);
    float ratio = vs / refS;
    float slipAngle = std::fabs(ratio) < c.tanSideExtremum ? 0.0f : std::atan(ratio);
    float limitS = c.sideGrip.Limit(slipAngle) * c.grip * c.normalImpulse;
    float js = std::clamp(c.sideImpulse + dS, -limitS, limitS);
    Push(c, c.side * (js - c.sideImpulse));
    c.sideImpulse = js;
}

// One round of N wheels, each of a body of its own, side by side: every wheel's sums are its own
// and in their own order, while the CPU overlaps one body's long chain of divisions with the
// others'. Bit k of the answer: wheel k's impulses or spin changed.
template <int N>
[[gnu::always_inline]] inline unsigned WheelSolver::Round(Contact* const* c) {
    State before[N];
    for (int l = 0; l < N; ++l) before[l] = StateOf(*c[l]);
    for (int l = 0; l < N; ++l) Suspension(*c[l]);
    for (int l = 0; l < N; ++l) Brake(*c[l]);
    for (int l = 0; l < N; ++l) RollingGrip(*c[l]);
    for (int l = 0; l < N; ++l) SideGrip(*c[l]);
    unsigned changed = 0;
    for (int l = 0; l < N; ++l)
        if (!SameBits(before[l], StateOf(*c[l]))) changed |= 1u << l;
    return changed;
}

// The rounds, body by body: a body's wheels push that body alone, so bodies need not wait for one
// another's rounds. Two bodies with as many wheels on the ground go side by side. A round after
// which neither a body's velocities nor any of its wheels' impulses and spin changed (to the bit)
// would repeat itself in every round left: that body stops there, with the very numbers all the
// rounds would have given.
void WheelSolver::SolveRounds() {
    order_.clear();
    for (uint32_t i = 0; i < contacts_.size(); ++i)
        if (contacts_[i].massNormal > 0) order_.push_back(i);
    // Each body's wheels together, in their own order.
    std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
        const btRigidBody* ra = contacts_[a].rb;
        const btRigidBody* rb = contacts_[b].rb;
        return ra != rb ? std::less<const btRigidBody*>{}(ra, rb) : a < b;
    });
    groups_.clear();
    for (size_t k = 0; k < order_.size(); ++k) {
        btRigidBody* body = contacts_[order_[k]].rb;
        if (groups_.empty() || groups_.back().body != body)
            groups_.push_back({body, static_cast<uint32_t>(k), 0});
        ++groups_.back().count;
    }
    if (inFull_) {
        rounds_ += kIterations * groups_.size();
        for (int it = 0; it < kIterations; ++it)
            for (Contact& c : contacts_) {
                if (c.massNormal <= 0) continue;
                Contact* one = &c;
                Round<1>(&one);
            }
        return;
    }
    for (size_t g = 0; g < groups_.size();) {
        size_t same = 1;
        while (same < kLanes && g + same < groups_.size() && groups_[g + same].count == groups_[g].count)
            ++same;
        if (same == kLanes)
            SolveSideBySide<kLanes>(&groups_[g]);
        else
            SolveBody(groups_[g], 0);
        g += same;
    }
}

// A body's rounds from round `from` on, until one changes nothing.
void WheelSolver::SolveBody(const Group& g, int from) {
    for (int it = from; it < kIterations; ++it) {
        ++rounds_;
        const btVector3 linear = g.body->getLinearVelocity(), angular = g.body->getAngularVelocity();
        unsigned changed = 0;
        for (uint32_t k = 0; k < g.count; ++k) {
            Contact* c = &contacts_[order_[g.first + k]];
            changed |= Round<1>(&c);
        }
        if (!changed && SameBits(linear, g.body->getLinearVelocity()) &&
            SameBits(angular, g.body->getAngularVelocity()))
            return;
    }
}

// N bodies with as many wheels, their rounds side by side while all of them still change; the
// ones left go on by themselves.
template <int N>
void WheelSolver::SolveSideBySide(const Group* g) {
    for (int it = 0; it < kIterations; ++it) {
        rounds_ += N;
        btVector3 linear[N], angular[N];
        for (int l = 0; l < N; ++l) {
            linear[l] = g[l].body->getLinearVelocity();
            angular[l] = g[l].body->getAngularVelocity();
        }
        unsigned changed = 0;
        for (uint32_t k = 0; k < g[0].count; ++k) {
            Contact* c[N];
            for (int l = 0; l < N; ++l) c[l] = &contacts_[order_[g[l].first + k]];
            changed |= Round<N>(c);
        }
        bool still[N], any = false;
        for (int l = 0; l < N; ++l) {
            still[l] = !(changed & (1u << l)) && SameBits(linear[l], g[l].body->getLinearVelocity()) &&
                       SameBits(angular[l], g[l].body->getAngularVelocity());
            any |= still[l];
        }
        if (any) {
            for (int l = 0; l < N; ++l)
                if (!still[l]) SolveBody(g[l], it + 1);
            return;
        }
    }
}

Rigidbody* WheelSolver::BodyOf(PhysicsSystem& system, WheelCollider& w) {
    Collider::WorldLink& l = w.worldLink();
    if (!l.dirty && l.epoch == system.structureEpoch() && l.rigidbody &&
        PhysicsSystem::ChainVersion(w.transform(), l.rigidbody->transform()) == l.version)
        return l.rigidbody;
    Rigidbody* rb = w.attachedRigidbody();
    l.rigidbody = rb;
    l.epoch = system.structureEpoch();
    l.version = rb ? PhysicsSystem::ChainVersion(w.transform(), rb->transform()) : 0;
    l.dirty = rb == nullptr;
    return rb;
}

void WheelSolver::Airborne(WheelCollider& w, float dt) {
    float r = std::max(w.radius, 0.01f);
    float inertia = std::max(0.5f * w.mass * r * r, 1e-3f);
    float omega = w.angularVelocity_ + w.motorTorque * dt / inertia;
    omega /= 1 + std::max(0.0f, w.wheelDampingRate) * dt / inertia;
    float brake = std::max(0.0f, w.brakeTorque) * dt / inertia;
    omega = omega > 0 ? std::max(0.0f, omega - brake) : std::min(0.0f, omega + brake);
    w.angularVelocity_ = std::isfinite(omega) ? omega : 0;
    w.grounded_ = false;
    w.hit_ = WheelHit{};
    for (float& v : w.warm_) v = 0;
    w.compression_ = 0;
    w.sprungMass_ = 0;
}

void WheelSolver::Step(PhysicsSystem& system, const std::vector<WheelCollider*>& wheels, float dt) {
    PhysicsWorld& world = system.world();
    contacts_.clear();
    for (WheelCollider* w : wheels) {
        if (!w->IsAlive() || !w->enabled() || !w->gameObject()->activeInHierarchy()) continue;
        Rigidbody* rb = BodyOf(system, *w);
        BodyId body = rb && rb->worldLink().system == &system ? rb->worldLink().body : 0;
        if (!body) {
            Airborne(*w, dt);
            continue;
        }
        // Grip comes from us, not from contacts: Bullet must not put the body to sleep.
        world.SetNeverSleep(body, true);
        Transform* t = w->transform();
        Quaternion q = t->rotation();
        Vector3 up = q * Vector3::up();
        Vector3 mount = t->TransformPoint(w->center);
        float r = std::max(w->radius, 0.01f);
        float travel = std::max(w->suspensionDistance, 0.0f);
        auto notOwn = [&world, body](ColliderId id) { return world.ColliderBody(id) != body; };
        auto hit = world.Raycast(mount, -up, travel + r, world.LayerMask(rb->gameObject()->layer), notOwn);
        // A tyre pressed to a wall or a cliff face finds no footing there (it would drive a bike
        // that has reared up against a barrier straight up it); only ground that faces up carries it.
        if (hit && Dot(hit->normal, Vector3::up()) < kSteepestFooting) hit.reset();
        if (!hit) {
            Airborne(*w, dt);
            w->rotationAngle_ =
                std::fmod(w->rotationAngle_ + w->angularVelocity_ * dt * 180 / Mathf::PI, 360.0f);
            w->rpm_ = w->angularVelocity_ * 60 / (2 * Mathf::PI);
            continue;
        }
        Contact c;
        c.wheel = w;
        c.body = body;
        c.rb = world.impl_->Body(body)->rb.get();
        c.radius = r;
        c.inertia = std::max(0.5f * w->mass * r * r, 1e-3f);
        c.compression = travel + r - hit->distance;
        c.ground = hit->collider;
        c.point = hit->point;
        c.normal = hit->normal;
        // The steering turn about the wheel's up axis alone: Euler(0, steer, 0) without its two turns
        // by nothing (the same quaternion, for two fewer sines, cosines and products).
        Vector3 heading = q * Quaternion::AngleAxis(w->steerAngle, Vector3::up()) * Vector3::forward();
        c.forward = (heading - c.normal * Dot(c.normal, heading)).normalized();
        if (c.forward.sqrMagnitude() < 0.5f)
            c.forward = Vector3::Cross(q * Vector3::right(), c.normal).normalized();
        c.side = Vector3::Cross(c.normal, c.forward).normalized();
        c.apply = c.point + up * w->forceAppPointDistance;
        c.relBt = ToBt(c.apply) - c.rb->getWorldTransform().getOrigin();
        c.omega = w->angularVelocity_;
        if (Collider* ground = system.ColliderOf(c.ground))
            if (const auto& m = ground->MaterialAt(c.point)) {
                c.grip = std::isfinite(m->tyreGrip) ? std::max(0.0f, m->tyreGrip) : 1.0f;
                c.rolling = std::isfinite(m->rollingResistance) ? std::max(0.0f, m->rollingResistance) : 0.0f;
            }
        if (world.IsKinematic(body)) {
            // Moved by playback: the wheel just rolls with the ground.
            c.omega = Dot(PointVelocity(c), c.forward) / r;
            contacts_.push_back(c);
            continue;
        }
        c.massNormal = world.EffectiveMass(body, c.apply, c.normal);
        c.massForward = world.EffectiveMass(body, c.apply, c.forward);
        c.massSide = world.EffectiveMass(body, c.apply, c.side);
        c.omega += w->motorTorque * dt / c.inertia;
        c.omega /= 1 + std::max(0.0f, w->wheelDampingRate) * dt / c.inertia;
        // atan is monotonic: a ratio a hair inside tan(extremum) has its angle inside the extremum.
        c.tanSideExtremum = std::tan(std::max(0.0f, w->sidewaysFriction.extremumSlip)) * (1 - 1e-4f);
        c.forwardGrip = {&w->forwardFriction, w->forwardFriction.extremumSlip, GripPeak(w->forwardFriction)};
        c.sideGrip = {&w->sidewaysFriction, w->sidewaysFriction.extremumSlip, GripPeak(w->sidewaysFriction)};
        // Start from the last step's answer: a wheel that rolled on the ground mostly needs the same
        // impulses again, and the rounds below then only correct them.
        if (w->grounded_) {
            c.normalImpulse = std::max(0.0f, w->warm_[0]);
            float limitF = c.forwardGrip.Limit(0) * c.grip * c.normalImpulse;
            float limitS = c.sideGrip.Limit(0) * c.grip * c.normalImpulse;
            c.forwardImpulse = std::clamp(w->warm_[1], -limitF, limitF);
            c.sideImpulse = std::clamp(w->warm_[2], -limitS, limitS);
            float maxBrake = std::max(0.0f, w->brakeTorque) * dt;
            c.brakeImpulse = std::clamp(w->warm_[3], -maxBrake, maxBrake);
            Vector3 j = c.normal * c.normalImpulse + c.forward * c.forwardImpulse + c.side * c.sideImpulse;
            Push(c, j);
            c.omega += (c.brakeImpulse - c.forwardImpulse * c.radius) / c.inertia;
        }
        contacts_.push_back(c);
    }

    for (Contact& c : contacts_) {
        if (c.massNormal <= 0) continue;
        // What the rounds below would work out again and again.
        const WheelCollider& w = *c.wheel;
        float k = std::max(0.0f, w.suspensionSpring.spring);
        float d = std::max(0.0f, w.suspensionSpring.damper);
        c.soft = k * dt * dt + d * dt;
        c.springImpulse = k * c.compression * dt;
        c.normalDivisor = 1 + c.soft / c.massNormal;
        c.maxBrake = std::max(0.0f, w.brakeTorque) * dt;
        c.forwardStiffness = SlipStiffness(w.forwardFriction) * c.grip;
        c.sideStiffness = SlipStiffness(w.sidewaysFriction) * c.grip;
        c.reach = 1 / c.massForward + c.radius * c.radius / c.inertia;
    }
    SolveRounds();
    // The world wakes a body it pushes; once per body here does the same.
    for (const Contact& c : contacts_)
        if (c.massNormal > 0) c.rb->activate(true);

    for (Contact& c : contacts_) {
        // The slips read what the tyre did; the ground's drag comes on top.
        Finish(system, c, dt, c.massNormal <= 0);
        if (c.massNormal > 0) RollingDrag(world, c);
    }
}

// Soft ground (grass, gravel) holds the tyre back wherever it rolls or slides: a pull of
// rolling x load against the contact's motion over the ground, straight on the body, so it slows
// the bike whatever the tyre's grip. It stops the motion at most, never reverses it.
void WheelSolver::RollingDrag(PhysicsWorld& world, const Contact& c) {
    if (c.rolling <= 0 || c.normalImpulse <= 0) return;
    Vector3 v = PointVelocity(c);
    Vector3 along = v - c.normal * Dot(v, c.normal);
    float speed = along.magnitude();
    if (speed < 1e-4f) return;
    Vector3 dir = along / speed;
    float stop = speed * world.EffectiveMass(c.body, c.apply, dir);
    float j = std::min(c.rolling * c.normalImpulse, stop);
    Push(c, dir * -j);
}

void WheelSolver::Finish(PhysicsSystem& system, Contact& c, float dt, bool kinematic) {
    WheelCollider& w = *c.wheel;
    PhysicsWorld& world = system.world();
    if (!std::isfinite(c.omega)) c.omega = 0;
    Vector3 v = PointVelocity(c);
    float vf = Dot(v, c.forward);
    float vs = Dot(v, c.side);
    float surface = c.omega * c.radius;
    WheelHit hit;
    hit.collider = system.ColliderOf(c.ground);
    hit.point = c.point;
    hit.normal = c.normal;
    hit.forwardDir = c.forward;
    hit.sidewaysDir = c.side;
    if (!kinematic) {
        hit.force = c.normalImpulse / dt;
        hit.forwardSlip = (surface - vf) / std::max({std::fabs(vf), std::fabs(surface), kSlipSpeedFloor});
        hit.sidewaysSlip = std::atan(vs / std::max(std::fabs(vf), kSlipSpeedFloor));
    }
    float g = world.gravity().magnitude();
    w.hit_ = hit;
    w.grounded_ = true;
    w.compression_ = std::clamp(c.compression, 0.0f, std::max(w.suspensionDistance, 0.0f));
    w.sprungMass_ = g > 0 ? hit.force / g : 0;
    w.angularVelocity_ = c.omega;
    w.warm_[0] = c.normalImpulse;
    w.warm_[1] = c.forwardImpulse;
    w.warm_[2] = c.sideImpulse;
    w.warm_[3] = c.brakeImpulse;
    w.rpm_ = c.omega * 60 / (2 * Mathf::PI);
    w.rotationAngle_ = std::fmod(w.rotationAngle_ + c.omega * dt * 180 / Mathf::PI, 360.0f);
}

}  // namespace engine
