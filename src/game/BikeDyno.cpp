#include "game/BikeDyno.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Resources.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "vehicle/BikeBuilder.h"
#include "vehicle/Motorbike_Controller.h"

namespace game {

using engine::Vector3;

namespace {

constexpr float kFieldSize = 4000;  // m square: the fastest bike's run to top speed fits twice over
constexpr float kStartZ = -1900;    // the bike starts near the field's near edge, heading +z
constexpr float kSettleSeconds = 0.5f;
constexpr float kRunSeconds = 40;  // longest run flat out; the top speed comes well before
// A bike that has gained less than kGain in kFlatFor seconds has reached its top speed.
constexpr float kGain = 0.05f;       // m/s
constexpr float kFlatFor = 2;        // s
constexpr float kStopSpeed = 0.5f;   // m/s below which a braked bike counts as stopped
constexpr float kTableStep = 1;      // m/s between table entries
constexpr float kRollInSpeed = 100;  // display unit, into the gravel

// A flat field of one terrain layer carrying the shipped material of that name, the way the
// track's terrain carries its surfaces, with the bike standing on it.
struct Bench {
    engine::Engine& engine;
    Motorbike_Controller* bike = nullptr;
    engine::Rigidbody* body = nullptr;

    bool Build(const std::string& surface, const std::string& name, std::string& error) {
        engine::Scene& scene = engine.NewScene("BikeDyno");
        auto data = std::make_shared<engine::TerrainData>();
        data->SetHeightmapResolution(33);
        data->SetSize({kFieldSize, 10, kFieldSize});
        engine::TerrainLayer layer;
        layer.name = surface;
        layer.physicMaterial = engine::AssetDatabase::Load<engine::PhysicMaterial>(surface);
        data->SetTerrainLayers({layer});
        engine::GameObject* field = scene.CreateGameObject("Field");
        field->transform()->SetPosition({-kFieldSize / 2, 0, -kFieldSize / 2});
        field->AddComponent<engine::Terrain>()->terrainData = data;
        field->AddComponent<engine::TerrainCollider>()->terrainData = data;
        engine::GameObject* t = engine::Resources::LoadTemplate("PlayerVehicles/" + name);
        if (!t) {
            error = "no bike named '" + name + "'";
            return false;
        }
        engine::GameObject* go = scene.Instantiate(*t, {0, 0.05f, kStartZ}, engine::Quaternion::identity());
        bike = go->GetComponent<Motorbike_Controller>();
        body = go->GetComponent<engine::Rigidbody>();
        if (!bike || !body) {
            error = "'" + name + "' is not a motorbike";
            return false;
        }
        engine.RunFrame();  // set-up
        bike->controllable = true;
        bike->enableNitro = false;
        bike->enableSlipstream = false;
        Run(kSettleSeconds, [] { return false; });
        return true;
    }
    float Speed() const { return body->velocity().magnitude(); }
    // Frames until `done` or `seconds` of game time.
    template <class Done>
    void Run(float seconds, Done done) {
        const float until = engine::Time::time() + seconds;
        while (engine::Time::time() < until && !done()) engine.RunFrame();
    }
    // Holds the bike at `speed` heading +z for a moment so the wheels spin up to the ground speed.
    void Roll(float speed) {
        for (int i = 0; i < 10; ++i) {
            body->SetVelocity({0, 0, speed});
            body->SetAngularVelocity({});
            engine.RunFrame();
        }
    }
    // The speed change per second at each whole m/s, from frame-by-frame samples taken while
    // `inputs` hold, until `done`.
    template <class Done>
    std::vector<float> Table(float seconds, void (*inputs)(Motorbike_Controller&), Done done) {
        std::vector<float> sum, count;
        const float until = engine::Time::time() + seconds;
        float before = Speed();
        while (engine::Time::time() < until && !done()) {
            inputs(*bike);
            const float t0 = engine::Time::time();
            engine.RunFrame();
            const float dt = engine::Time::time() - t0;
            const float now = Speed();
            if (dt > 0) {
                const auto slot = static_cast<size_t>(std::lround((before + now) / 2 / kTableStep));
                if (slot >= sum.size()) sum.resize(slot + 1, 0), count.resize(slot + 1, 0);
                sum[slot] += std::fabs(now - before) / dt;
                count[slot] += 1;
            }
            before = now;
        }
        for (size_t i = 0; i < sum.size(); ++i) sum[i] = count[i] > 0 ? sum[i] / count[i] : 0;
        // Fill the speeds no step sampled from their neighbours.
        for (size_t i = 0; i < sum.size(); ++i)
            if (count[i] == 0) sum[i] = i > 0 ? sum[i - 1] : 0;
        return sum;
    }
};

void FlatOut(Motorbike_Controller& b) {
    b.motorInput = 1;
    b.brakeInput = 0;
    b.steerInput = 0;
}

void FullBrake(Motorbike_Controller& b) {
    b.motorInput = 0;
    b.brakeInput = 1;
    b.steerInput = 0;
}

float Lookup(const std::vector<float>& table, float speed) {
    if (table.empty() || speed < 0) return 0;
    const float x = speed / kTableStep;
    const auto i = static_cast<size_t>(x);
    if (i + 1 >= table.size()) return i < table.size() ? table[i] : table.back();
    const float f = x - static_cast<float>(i);
    return table[i] * (1 - f) + table[i + 1] * f;
}

}  // namespace

float BikePerformance::AccelerationAt(float speed) const {
    return speed > topSpeed ? 0.0f : Lookup(acceleration, speed);
}

float BikePerformance::BrakingAt(float speed) const {
    return Lookup(braking, speed);
}

bool MeasureBike(engine::Engine& engine, const std::string& name, BikePerformance& out, std::string& error) {
    out = BikePerformance{};
    out.bike = name;
    Bench bench{engine};
    if (!bench.Build("Asphalt", name, error)) return false;
    out.displayFactor = bench.bike->SpeedFactor();
    out.displayTopSpeed = bench.bike->topSpeed;

    // Flat out from a standstill; the speed at which it stops gaining is its top speed.
    const float hundred = kRollInSpeed / out.displayFactor;
    const float start = engine::Time::time();
    Motorbike_Controller& bike = *bench.bike;
    // It has reached its top speed once it has gained nothing for a while.
    float best = 0, bestAt = start;
    auto levelledOff = [&] {
        const float now = engine::Time::time();
        if (bench.Speed() > best + kGain) best = bench.Speed(), bestAt = now;
        return now - bestAt > kFlatFor;
    };
    out.acceleration = bench.Table(kRunSeconds, FlatOut, [&] {
        if (out.zeroToHundred == 0 && bench.Speed() >= hundred)
            out.zeroToHundred = engine::Time::time() - start;
        return levelledOff();
    });
    out.topSpeed = bench.Speed();
    // The table's last entries are the limiter holding the speed: nothing to gain there.
    const auto top = static_cast<size_t>(out.topSpeed / kTableStep);
    if (out.acceleration.size() > top) out.acceleration.resize(top);

    // Full brake from there to a standstill.
    out.braking =
        bench.Table(kRunSeconds, FullBrake, [&] { return bench.Speed() < kStopSpeed || bike.reversing; });

    if (!bench.Build("Grass", name, error)) return false;
    best = 0;
    bestAt = engine::Time::time();
    bench.Table(kRunSeconds, FlatOut, [&] {
        out.grassTopSpeed = std::max(out.grassTopSpeed, bench.Speed() * out.displayFactor);
        return levelledOff();
    });

    if (!bench.Build("Gravel", name, error)) return false;
    bench.Roll(hundred);
    const Vector3 from = bench.body->position();
    bench.bike->motorInput = 0;
    bench.Run(kRunSeconds, [&] { return bench.Speed() < kStopSpeed; });
    Vector3 travelled = bench.body->position() - from;
    travelled.y = 0;
    out.gravelStop = travelled.magnitude();
    return true;
}

}  // namespace game
