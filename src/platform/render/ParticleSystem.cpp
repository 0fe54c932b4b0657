/*
 * Simulates particles held in one list: Emit appends them, and Step ages and moves them, then
 * removes the expired. Update steps by the frame time and emits on the rate while playing, whereas
 * Simulate only advances what is already out. Colour, size and bounds are not stored but worked
 * out from each particle's age when asked for. Awake seeds the random state that Emit draws from.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include "platform/core/ComponentRegistry.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::Reflect(Reflector& r) {
    Field(r, "playOnAwake", playOnAwake);
    Field(r, "loop", loop);
    Field(r, "duration", duration);
    Field(r, "startLifetime", startLifetime);
    Field(r, "startSpeed", startSpeed);
    Field(r, "startSize", startSize);
    Field(r, "startColor", startColor);
    Field(r, "gravityModifier", gravityModifier);
    Field(r, "maxParticles", maxParticles);
    Field(r, "simulationSpace", simulationSpace);
    Field(r, "shapeAngle", shapeAngle);
    Field(r, "shapeRadius", shapeRadius);
    Field(r, "sizeOverLifetime", sizeOverLifetime);
    Field(r, "colorOverLifetimeStart", colorOverLifetimeStart);
    Field(r, "colorOverLifetimeEnd", colorOverLifetimeEnd);
    Field(r, "emission", emission);
    Field(r, "material", material);
    // The seed travels as a signed int. Casting back keeps all 32 bits, so a seed above 2147483647
    // passes as a negative number and returns unchanged.
    int seed = static_cast<int>(randomSeed);
    Field(r, "randomSeed", seed);
    randomSeed = static_cast<uint32_t>(seed);
}

void ParticleSystem::Awake() {
    // Without a set seed the instance id is scrambled into one, so systems differ from each other.
    // The state must not be zero, because xorshift would then yield zero for ever.
    rng_ = randomSeed ? randomSeed : static_cast<uint32_t>(GetInstanceID()) * 2654435761u + 12345u;
    if (rng_ == 0) rng_ = 1;
    if (playOnAwake) Play();
}

float ParticleSystem::Random01() {
    // xorshift32: cheap, and separate from the game's random source.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but stays below
    // 1.
    return (rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
    // Calling this while already playing does not restart the emission cycle.
    if (!playing_) time_ = 0;
    playing_ = true;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Emit(int count) {
    // Covers a call made before Awake has seeded the state.
    if (rng_ == 0) rng_ = randomSeed ? randomSeed : 0x9E3779B9u;
    Transform* t = transform();
    Vector3 origin = t ? t->position() : Vector3::zero();
    Quaternion rot = t ? t->rotation() : Quaternion::identity();
    bool world = simulationSpace == ParticleSystemSimulationSpace::World;
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(particles_.size()) >= maxParticles) break;
        // A direction inside the cone and a start point on its base disc, in the object's frame.
        float a = Random01() * 2.0f * Mathf::PI;
        // The square root spreads directions evenly over the cone instead of crowding its axis: a
        // draw of 0.25 gives half the angle, 12.5 degrees of the default 25. The start radius
        // below does the same for the disc.
        float spread = std::sqrt(Random01()) * shapeAngle * Mathf::Deg2Rad;
        Vector3 dir(std::sin(spread) * std::cos(a), std::sin(spread) * std::sin(a), std::cos(spread));
        float rr = std::sqrt(Random01()) * shapeRadius;
        Vector3 local(std::cos(a) * rr, std::sin(a) * rr, 0.0f);
        Particle p;
        // World particles take the object's pose once, at birth; local ones stay in its frame and
        // are placed by WorldPosition.
        p.position = world ? origin + rot * local : local;
        p.velocity = (world ? rot * dir : dir) * startSpeed;
        // The floor keeps age / lifetime from dividing by zero.
        p.lifetime = std::max(0.0001f, startLifetime);
        p.startSize = startSize;
        p.startColor = startColor;
        p.rotation = Random01() * 360.0f;
        particles_.push_back(p);
    }
}

void ParticleSystem::Step(float dt, bool emitByRate) {
    if (dt <= 0) return;
    if (emitByRate && playing_) {
        time_ += dt;
        if (emission.enabled && emission.rateOverTime > 0) {
            // Fractions of a particle carry over between steps. At 10 per second and 60 steps per
            // second each step adds about 0.17, so one particle appears roughly every sixth step.
            emitCarry_ += emission.rateOverTime * dt;
            int n = static_cast<int>(emitCarry_);
            emitCarry_ -= n;
            Emit(n);
        }
        if (!loop && time_ >= duration) playing_ = false;
    }
    Vector3 g = Vector3(0, -9.81f, 0) * gravityModifier;
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so this step's gravity already affects the move.
        // Particles emitted above are advanced by the full dt too.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Update() {
    Step(Time::deltaTime(), true);
}
void ParticleSystem::Simulate(float dt) {
    Step(dt, false);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = Mathf::Clamp01(p.age / p.lifetime);
    return p.startColor * Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = Mathf::Clamp01(p.age / p.lifetime);
    // For example, startSize 2 with multipliers 1 and 3 gives 4 at half the lifetime.
    return p.startSize * Mathf::Lerp(sizeOverLifetime.x, sizeOverLifetime.y, t);
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (simulationSpace == ParticleSystemSimulationSpace::World || !transform()) return p.position;
    return transform()->TransformPoint(p.position);
}

Bounds ParticleSystem::worldBounds() const {
    Bounds b;
    bool first = true;
    for (const Particle& p : particles_) {
        Vector3 w = WorldPosition(p);
        float s = SizeOf(p);
        Vector3 e(s, s, s);
        // The box starts from the first particle, since growing a default one would pull in the
        // origin. The margin is the full size on each side, enough for a square turned to any
        // angle.
        if (first) {
            b.SetMinMax(w - e, w + e);
            first = false;
        } else {
            b.Encapsulate(w - e);
            b.Encapsulate(w + e);
        }
    }
    return b;
}

}  // namespace engine
