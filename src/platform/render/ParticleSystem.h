// Billboard particles that live in world space once emitted (smoke stays where the wheel was).
// Emit(n) works whether or not the system plays or its emission is on, which is how per-frame
// puffs are made. Each system has its own random source so particles never disturb the game's
// seeded sequence.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World };

struct Particle {
    Vector3 position;  // world space (local to the object for Local simulation)
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    Color startColor;
    float rotation = 0;  // degrees about the view axis
};

class ParticleSystem : public Component {
    ENGINE_COMPONENT(ParticleSystem)
  public:
    // Particles are only ever seen (and draw from a random source of their own, so the game's
    // stays the same whether they run or not).
    unsigned PresentationHooks() const override { return kUpdateHook; }
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;  // particles per second while playing
        void Reflect(Reflector& r) {
            Field(r, "enabled", enabled);
            Field(r, "rateOverTime", rateOverTime);
        }
    };

    bool playOnAwake = true;
    bool loop = true;
    float duration = 5.0f;       // seconds of one emission cycle
    float startLifetime = 5.0f;  // seconds
    float startSpeed = 5.0f;     // metres per second along the emission direction
    float startSize = 1.0f;      // metres
    Color startColor = Color::white();
    float gravityModifier = 0.0f;  // times the world's gravity (9.81 m/s^2 down)
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::World;
    float shapeAngle = 25.0f;              // cone half-angle around the object's forward, degrees
    float shapeRadius = 0.1f;              // radius of the cone's base disc, metres
    Vector2 sizeOverLifetime{1.0f, 1.0f};  // size multiplier at birth and at death
    Color colorOverLifetimeStart = Color::white();
    Color colorOverLifetimeEnd = Color::white();
    EmissionModule emission;
    std::shared_ptr<Material> material;
    uint32_t randomSeed = 0;  // 0 picks one from the instance

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Update() override;

    void Play();
    // Stops emitting; particles already out live on.
    void Stop();
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emission.enabled; }
    void Emit(int count);
    // Advances the particles by dt seconds without emitting on the rate (tests and previews).
    void Simulate(float dt);

    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Colour and size of a particle now.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    // World position of a particle (Local particles follow the object).
    Vector3 WorldPosition(const Particle& p) const;
    Bounds worldBounds() const;

  private:
    float Random01();
    void Step(float dt, bool emitByRate);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0;
    float emitCarry_ = 0;
    uint32_t rng_ = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleSystemSimulationSpace, "Local", "World")
