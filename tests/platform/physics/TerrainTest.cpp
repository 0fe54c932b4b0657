// Terrain data (heights, alpha map), its collider and the active terrain.
#include <gtest/gtest.h>

#include <memory>

#include "PhysicsTestSupport.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"

using namespace engine;

namespace {

// A 40 x 40 m terrain of 5 x 5 samples (10 m cells), heights up to 10 m.
std::shared_ptr<TerrainData> SaddleData() {
    auto d = std::make_shared<TerrainData>();
    d->SetHeightmapResolution(5);
    d->SetSize({40, 10, 40});
    std::vector<float> h(25);
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 5; ++x)
            h[static_cast<size_t>(z) * 5 + static_cast<size_t>(x)] =
                0.5f + 0.1f * static_cast<float>((x - 2) * (z - 2));
    d->SetHeights(0, 0, 5, 5, h);
    return d;
}

TEST(TerrainDataTest, HeightsAreSampledPerGridPointAndInterpolatedBetween) {
    auto d = SaddleData();
    EXPECT_FLOAT_EQ(d->GetHeight(2, 2), 5.0f);
    EXPECT_FLOAT_EQ(d->GetHeight(0, 0), 9.0f);
    EXPECT_FLOAT_EQ(d->GetHeight(4, 0), 1.0f);
    EXPECT_FLOAT_EQ(d->GetHeight(-3, 9), d->GetHeight(0, 4));  // clamped to the grid
    struct Case {
        float x01, z01, expected;
    };
    // Grid points exactly; in the cell (2..3, 2..3), cut from corner (2,3) to (3,2) as the collider
    // cuts it, the middle lies on the cut (5, from those two corners) and beyond it the far corner
    // (6) counts.
    const Case cases[] = {{0.5f, 0.5f, 5},          {0, 0, 9},        {1, 1, 9}, {0.625f, 0.625f, 5},
                          {0.6875f, 0.6875f, 5.5f}, {0.75f, 0.5f, 5}, {-1, 2, 1}};
    for (const Case& c : cases)
        EXPECT_NEAR(d->GetInterpolatedHeight(c.x01, c.z01), c.expected, 1e-4f) << c.x01 << "," << c.z01;
    // Normalised heights come back as set; out-of-range input is clamped.
    d->SetHeight(1, 1, 1.7f);
    EXPECT_FLOAT_EQ(d->GetHeights(1, 1, 1, 1).front(), 1.0f);
    EXPECT_GT(d->GetInterpolatedNormal(0.5f, 0.5f).y, 0.99f);  // the saddle's centre is flat
}

TEST(TerrainDataTest, AlphaMapWeightsReadPerCellAndLayer) {
    TerrainData d;
    d.SetTerrainLayers({{"Grass", nullptr, {15, 15}, nullptr},
                        {"Sand", nullptr, {15, 15}, nullptr},
                        {"Road", nullptr, {15, 15}, nullptr}});
    d.SetAlphamapResolution(4, 8);
    EXPECT_EQ(d.alphamapWidth(), 4);
    EXPECT_EQ(d.alphamapHeight(), 8);
    EXPECT_EQ(d.alphamapLayers(), 3);
    AlphamapBlock one = d.GetAlphamaps(3, 7, 1, 1);
    EXPECT_FLOAT_EQ(one.at(0, 0, 0), 1);  // a fresh map is all the first layer
    EXPECT_FLOAT_EQ(one.at(0, 0, 2), 0);
    AlphamapBlock mix;
    mix.width = 1;
    mix.height = 1;
    mix.layers = 3;
    mix.weights = {0.2f, 0.5f, 0.3f};
    d.SetAlphamaps(2, 5, mix);
    AlphamapBlock back = d.GetAlphamaps(2, 5, 1, 1);
    EXPECT_FLOAT_EQ(back.at(0, 0, 0), 0.2f);
    EXPECT_FLOAT_EQ(back.at(0, 0, 1), 0.5f);
    EXPECT_FLOAT_EQ(back.at(0, 0, 2), 0.3f);
    // Neighbours untouched; x and y are not swapped.
    EXPECT_FLOAT_EQ(d.GetAlphamapWeight(5 % 4, 2, 1), 0);
    EXPECT_FLOAT_EQ(d.GetAlphamapWeight(2, 4, 1), 0);
    // A block reaching past the edge repeats the edge cells rather than reading outside.
    AlphamapBlock edge = d.GetAlphamaps(3, 7, 2, 2);
    EXPECT_FLOAT_EQ(edge.at(1, 1, 0), 1);
    // A block with the wrong number of layers is refused.
    AlphamapBlock wrong{1, 1, 2, {0.5f, 0.5f}};
    d.SetAlphamaps(0, 0, wrong);
    EXPECT_FLOAT_EQ(d.GetAlphamapWeight(0, 0, 0), 1);
}

class TerrainSceneTest : public ::testing::Test {
  protected:
    testing_support::HeadlessWorld world;
    Terrain* MakeTerrain(Vector3 at) {
        GameObject* go = world.Create("Terrain");
        go->transform()->SetPosition(at);
        auto* t = go->AddComponent<Terrain>();
        t->terrainData = SaddleData();
        go->AddComponent<TerrainCollider>();
        return t;
    }
};

TEST_F(TerrainSceneTest, ColliderSurfaceIsWhereTheDataSaysAndIsTheTerrainsCollider) {
    Terrain* t = MakeTerrain({-20, 3, -10});
    EXPECT_EQ(Terrain::activeTerrain(), t);
    EXPECT_EQ(t->GetPosition(), (Vector3{-20, 3, -10}));
    for (Vector3 p : {Vector3{0, 0, 10}, Vector3{-13, 0, -4}, Vector3{7.5f, 0, 22}, Vector3{-19, 0, 29},
                      Vector3{3, 0, 1}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(p + Vector3{0, 50, 0}, Vector3::down(), hit, 100)) << p.x << "," << p.z;
        EXPECT_NEAR(hit.point.y, 3 + t->SampleHeight(p), 2e-3f) << p.x << "," << p.z;
        EXPECT_EQ(hit.collider.get(), t->collider());
    }
    // Off the terrain there is nothing.
    EXPECT_FALSE(Physics::Raycast({30, 50, 0}, Vector3::down(), 100));
    // Data changed at run time is taken up by the collider.
    t->terrainData->SetHeight(2, 2, 0.9f);
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 50, 10}, Vector3::down(), hit, 100));
    EXPECT_NEAR(hit.point.y, 3 + 9, 2e-3f);
}

TEST_F(TerrainSceneTest, BodiesRestOnTheTerrainAndInactiveTerrainsAreNotActive) {
    Terrain* t = MakeTerrain({-20, 0, -20});
    Rigidbody* ball = physics_test::Box(world, {0, 12, 0}, 1, {1, 1, 1}, "Ball");
    world.Seconds(2);
    EXPECT_NEAR(ball->transform()->position().y, 5.5f, 0.05f);  // the saddle's flat middle
    t->gameObject()->SetActive(false);
    EXPECT_EQ(Terrain::activeTerrain(), nullptr);
    world.Seconds(1);
    EXPECT_LT(ball->transform()->position().y, 2.0f);  // its ground went away: it woke up and fell
}

}  // namespace
