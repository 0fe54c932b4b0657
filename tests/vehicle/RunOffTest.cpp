// Off the road: the grass and gravel a bike meets beside the track cost it speed through its wheels'
// ground contact. Each ride is on a flat field of one terrain layer carrying the shipped material of
// that name, the way the track's terrain carries them.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "vehicle/MotorbikeRig.h"

using engine::Vector3;

namespace {

class RunOff : public MotorbikeRig {
  protected:
    // A flat field 3 km square of one layer named `surface`, the bike on it heading +z.
    void FieldOf(const char* surface, const char* variant) {
        auto data = std::make_shared<engine::TerrainData>();
        data->SetHeightmapResolution(33);
        data->SetSize({3000, 10, 3000});
        engine::TerrainLayer layer;
        layer.name = surface;
        layer.physicMaterial = engine::AssetDatabase::Load<engine::PhysicMaterial>(surface);
        data->SetTerrainLayers({layer});
        engine::GameObject* field = world.Create("Field");
        field->transform()->SetPosition({-1500, 0, -1500});
        field->AddComponent<engine::Terrain>()->terrainData = data;
        field->AddComponent<engine::TerrainCollider>()->terrainData = data;
        MakeBike(false, variant);
        body->SetUseGravity(true);
        bike->transform()->SetPosition({0, 0.05f, -1200});
        bike->controllable = true;
        bike->enableNitro = false;
        world.Frames(25);  // settle on the suspension
    }
    float Speed() const { return body->velocity().magnitude() * bike->SpeedFactor(); }
};

TEST_F(RunOff, TheShippedSurfacesGiveLessGripAndMoreDragThanTheRoad) {
    auto load = [](const char* name) { return engine::AssetDatabase::Load<engine::PhysicMaterial>(name); };
    auto asphalt = load("Asphalt"), dirt = load("Dirt"), grass = load("Grass"), gravel = load("Gravel");
    EXPECT_FLOAT_EQ(asphalt->tyreGrip, 1);
    EXPECT_FLOAT_EQ(asphalt->rollingResistance, 0);
    for (const auto& m : {dirt, grass, gravel}) {
        SCOPED_TRACE(m->name);
        EXPECT_LT(m->tyreGrip, asphalt->tyreGrip);
        EXPECT_GT(m->rollingResistance, asphalt->rollingResistance);
    }
    EXPECT_LT(gravel->tyreGrip, grass->tyreGrip);
    EXPECT_GT(gravel->rollingResistance, grass->rollingResistance);
}

class RunOffByBike : public RunOff, public ::testing::WithParamInterface<const char*> {};

TEST_P(RunOffByBike, FullThrottleOnGrassTopsOutAtHalfTheRoadTopSpeedAtMost) {
    FieldOf("Grass", GetParam());
    const float roadTop = bike->topSpeed;
    float fastest = 0;
    bike->motorInput = 1;
    for (int i = 0; i < 20 * 50; ++i) {  // 20 s
        world.Frame();
        fastest = std::max(fastest, Speed());
    }
    EXPECT_LE(fastest, roadTop / 2);
    EXPECT_GT(fastest, 15);  // slowed, not glued to the spot
    EXPECT_GT(bike->transform()->up().y, 0.9f);
}

TEST_P(RunOffByBike, AGravelTrapStopsABikeFrom100MphWithinAbout60Metres) {
    FieldOf("Gravel", GetParam());
    const float start = 100 / bike->SpeedFactor();
    Hold({0, 0, start}, 10);  // the wheels spin up to the ground speed
    const Vector3 from = bike->transform()->position();
    int frames = 0;
    while (body->velocity().magnitude() > 0.5f && frames < 20 * 50) {
        world.Frame();
        ++frames;
        ASSERT_GT(bike->transform()->up().y, 0.9f) << "tipped over after " << frames << " steps";
    }
    Vector3 travelled = bike->transform()->position() - from;
    travelled.y = 0;
    EXPECT_LE(travelled.magnitude(), 65.0f);
    EXPECT_GT(travelled.magnitude(), 20.0f);  // a trap, not a wall
}

INSTANTIATE_TEST_SUITE_P(Bikes, RunOffByBike, ::testing::Values("Strada", "Falco", "Terra"));

}  // namespace
