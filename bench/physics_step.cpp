// One physics step with 100 two-wheeled rigs (a bike's body and two wheel colliders each) riding in
// circles on a triangle-mesh track of about 50,000 triangles, or on a height-field terrain; and
// single ray casts against that track. Heap allocations are counted per step: a race steps its
// physics for minutes, and a steady step should not allocate at all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/AllocationCounter.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"

using namespace engine;

namespace {

constexpr int kCells = 160;        // 160 x 160 cells, two triangles each: 51,200 triangles
constexpr float kCellSize = 1.5f;  // 240 m across
constexpr int kRigs = 100;

float Undulation(float x, float z) {
    return 0.3f * std::sin(x * 0.05f) * std::cos(z * 0.07f);
}

std::shared_ptr<TriangleMeshData> Track() {
    auto m = std::make_shared<TriangleMeshData>();
    int n = kCells + 1;
    float half = kCells * kCellSize * 0.5f;
    m->vertices.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            float wx = static_cast<float>(x) * kCellSize - half,
                  wz = static_cast<float>(z) * kCellSize - half;
            m->vertices.push_back({wx, Undulation(wx, wz), wz});
        }
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            int i = z * n + x;
            m->indices.insert(m->indices.end(), {i, i + n, i + n + 1, i, i + n + 1, i + 1});
        }
    return m;
}

void AddWheel(Scene& s, Transform* bike, const char* name, float z, float steer) {
    GameObject* go = s.CreateGameObject(name, bike);
    go->transform()->SetLocalPosition({0, 0.5f, z});
    auto* w = go->AddComponent<WheelCollider>();
    w->radius = 0.33f;
    w->suspensionDistance = 0.2f;
    w->mass = 150;
    w->wheelDampingRate = 1;
    w->suspensionSpring.spring = 60000;
    w->suspensionSpring.damper = 4500;
    w->steerAngle = steer;
}

struct Rigs {
    std::vector<Rigidbody*> bodies;
    std::vector<WheelCollider*> rears;
    std::vector<WheelCollider*> fronts;
    float speed = 8;  // m/s held by the rear wheels
    void Drive() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            Transform* t = bodies[i]->transform();
            float v = Vector3::Dot(bodies[i]->velocity(), t->forward());
            // Within what the rear tyre carries: 600 N m would spin it and lift the front (wheelie).
            rears[i]->motorTorque = v < speed ? 400.0f : 0.0f;
            // Fast rigs hold their heading as a rider would, with a fraction of a degree of steer
            // (more at 40 m/s would throw the bike out of the turn).
            if (speed > 10) {
                float yaw = t->eulerAngles().y;
                if (yaw > 180) yaw -= 360;
                float turning = bodies[i]->angularVelocity().y * 57.3f;
                fronts[i]->steerAngle = std::clamp(-0.1f * yaw - 0.05f * turning, -0.5f, 0.5f);
            }
            // Fast rigs ride straight; bring them back before they run off the track, at the same
            // height above the ground.
            Vector3 p = t->position();
            if (speed > 10 && p.z > 100)
                t->SetPosition({p.x, p.y - Undulation(p.x, p.z) + Undulation(p.x, p.z - 200), p.z - 200});
        }
    }
};

Rigs AddRigs(Scene& s, float groundHeightAtRigs, float speed = 8) {
    Rigs rigs;
    rigs.speed = speed;
    const float steer = speed > 10 ? 0.0f : 10.0f;
    for (int i = 0; i < kRigs; ++i) {
        GameObject* bike = s.CreateGameObject("Bike");
        // Circles (8 m radius, turning right) stay inside the 240 m track.
        const int column = i % 10, row = i / 10;
        float x = static_cast<float>(column) * 20 - 100, z = static_cast<float>(row) * 20 - 90;
        bike->transform()->SetPosition({x, groundHeightAtRigs + 0.3f, z});
        GameObject* shell = s.CreateGameObject("Shell", bike->transform());
        shell->transform()->SetLocalPosition({0, 0.8f, 0});
        shell->AddComponent<BoxCollider>()->size = {0.4f, 0.5f, 1.4f};
        auto* rb = bike->AddComponent<Rigidbody>();
        rb->SetMass(250);
        rb->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
        rb->SetDrag(0.01f);
        rb->SetAngularDrag(0);
        rb->SetMaxAngularVelocity(2);
        AddWheel(s, bike->transform(), "Front", 0.7f, steer);
        AddWheel(s, bike->transform(), "Rear", -0.7f, 0);
        rigs.bodies.push_back(rb);
        rigs.fronts.push_back(bike->transform()->Find("Front")->gameObject()->GetComponent<WheelCollider>());
        rigs.rears.push_back(bike->transform()->Find("Rear")->gameObject()->GetComponent<WheelCollider>());
    }
    return rigs;
}

void RunSteps(benchmark::State& state, Engine& engine, Rigs& rigs) {
    PhysicsSystem& physics = *PhysicsSystem::Of(engine.scene());
    // Settle and get rolling first: the figure is for bikes riding, not falling into place.
    const int warmUp = rigs.speed > 10 ? 1500 : 300;  // 400 N m takes about 25 s to 40 m/s
    for (int i = 0; i < warmUp; ++i) {
        rigs.Drive();
        physics.OnFixedStep(0.02f);
    }
    const AllocationSpan allocations;
    for (auto _ : state) {
        rigs.Drive();
        physics.OnFixedStep(0.02f);
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations.allocations()) /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    int grounded = 0;
    float speed = 0;
    for (WheelCollider* w : rigs.rears) grounded += w->isGrounded() ? 1 : 0;
    for (Rigidbody* b : rigs.bodies) speed += b->velocity().magnitude() / kRigs;
    state.counters["mean_speed"] = speed;
    state.counters["rigs"] = kRigs;
    state.counters["grounded_rears"] = grounded;
    state.counters["per_rig"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRigs,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PhysicsStep_100Rigs_MeshTrack(benchmark::State& state) {
    Engine engine;
    Scene& s = engine.scene();
    s.CreateGameObject("Track")->AddComponent<MeshCollider>()->sharedMesh = Track();
    // 8 m/s in circles, or 40 m/s straight (fast enough that every body is swept for walls).
    Rigs rigs = AddRigs(s, 0.3f, static_cast<float>(state.range(0)));
    RunSteps(state, engine, rigs);
}
BENCHMARK(BM_PhysicsStep_100Rigs_MeshTrack)->Arg(8)->Arg(40)->ArgName("speed")->Unit(benchmark::kMillisecond);

// The same circles, each through a trigger gate where it starts, around static blocks at its
// centre: a steady flow of trigger events and static geometry to keep in step, as on a race track.
void BM_PhysicsStep_100Rigs_Gates(benchmark::State& state) {
    Engine engine;
    Scene& s = engine.scene();
    s.CreateGameObject("Track")->AddComponent<MeshCollider>()->sharedMesh = Track();
    Rigs rigs = AddRigs(s, 0.3f);
    for (Rigidbody* b : rigs.bodies) {
        Vector3 at = b->transform()->position();
        GameObject* gate = s.CreateGameObject("Gate");
        gate->transform()->SetPosition(at + Vector3{0, 1, 0});
        auto* box = gate->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {3, 3, 1};
        for (float side : {-1.0f, 1.0f}) {
            GameObject* block = s.CreateGameObject("Block");
            block->transform()->SetPosition(at + Vector3{side * 8, 0.8f, 0});
            block->AddComponent<BoxCollider>()->size = {0.5f, 1, 0.5f};
        }
    }
    RunSteps(state, engine, rigs);
}
BENCHMARK(BM_PhysicsStep_100Rigs_Gates)->Unit(benchmark::kMillisecond);

void BM_PhysicsStep_100Rigs_Terrain(benchmark::State& state) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject* t = s.CreateGameObject("Terrain");
    t->transform()->SetPosition({-128, 0, -128});
    auto data = std::make_shared<TerrainData>();
    data->SetHeightmapResolution(257);
    data->SetSize({256, 10, 256});
    std::vector<float> h(257 * 257);
    for (int z = 0; z < 257; ++z)
        for (int x = 0; x < 257; ++x)
            h[static_cast<size_t>(z) * 257 + static_cast<size_t>(x)] =
                0.05f + Undulation(static_cast<float>(x), static_cast<float>(z)) / 10;
    data->SetHeights(0, 0, 257, 257, h);
    t->AddComponent<Terrain>()->terrainData = data;
    t->AddComponent<TerrainCollider>();
    Rigs rigs = AddRigs(s, 0.8f);
    RunSteps(state, engine, rigs);
}
BENCHMARK(BM_PhysicsStep_100Rigs_Terrain)->Unit(benchmark::kMillisecond);

void BM_Raycast_MeshTrack(benchmark::State& state) {
    Engine engine;
    Scene& s = engine.scene();
    s.CreateGameObject("Track")->AddComponent<MeshCollider>()->sharedMesh = Track();
    Physics::SyncTransforms();
    const bool down = state.range(0) == 0;
    int hits = 0, i = 0;
    for (auto _ : state) {
        float x = static_cast<float>((i * 37) % 200) - 100, z = static_cast<float>((i * 53) % 200) - 100;
        ++i;
        RaycastHit hit;
        // A wheel's ray straight down, or an AI sensor's 18 m ray along the ground.
        bool any = down ? Physics::Raycast({x, 5, z}, Vector3::down(), hit, 10)
                        : Physics::Raycast({x, 0.35f, z}, Vector3{0.6f, -0.02f, 0.8f}, hit, 18);
        hits += any ? 1 : 0;
        benchmark::DoNotOptimize(hit.distance);
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(std::max(1, i));
}
BENCHMARK(BM_Raycast_MeshTrack)->Arg(0)->Arg(1)->ArgName("sideways");

}  // namespace

BENCHMARK_MAIN();
