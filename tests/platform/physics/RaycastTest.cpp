// Ray casts and the layer collision matrix.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"

using namespace engine;
using physics_test::Box;
using physics_test::Ground;
using physics_test::Steps;

namespace {

class RaycastTest : public ::testing::Test {
  protected:
    testing_support::HeadlessWorld world;
    int track = Layers::NameToLayer("Track");
    int ignoreCollision = Layers::NameToLayer("IgnoreCollision");
    int ignoreRaycast = Layers::NameToLayer("Ignore Raycast");

    GameObject* Wall(float z, int layer, const char* name) {
        GameObject* w = world.Create(name);
        w->transform()->SetPosition({0, 0, z});
        w->AddComponent<BoxCollider>()->size = {4, 4, 1};
        w->layer = layer;
        return w;
    }
};

TEST_F(RaycastTest, NearestHitReportsPointNormalDistanceAndCollider) {
    GameObject* ground = Ground(world, 1.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 10, 3}, Vector3::down(), hit, 100));
    EXPECT_EQ(hit.collider.get(), ground->GetComponent<Collider>());
    EXPECT_EQ(hit.gameObject(), ground);
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    EXPECT_NEAR((hit.point - Vector3{2, 1.5f, 3}).magnitude(), 0, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    // Too short a ray, or one pointing away, hits nothing and leaves an empty record.
    EXPECT_FALSE(Physics::Raycast({2, 10, 3}, Vector3::down(), hit, 8));
    EXPECT_FALSE(hit.collider);
    EXPECT_FALSE(Physics::Raycast({2, 10, 3}, Vector3::up(), hit, 100));
}

TEST_F(RaycastTest, LayerMasksSelectWhatIsHitAndAllHitsComeNearestFirst) {
    GameObject* near = Wall(5, 0, "Near");
    GameObject* far = Wall(10, track, "Far");
    Wall(15, ignoreRaycast, "Hidden");
    struct Case {
        uint32_t mask;
        const GameObject* expected;
    };
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, near},
        {1u << track, far},
        {Physics::AllLayers & ~1u & ~(1u << track), nullptr},  // only the ignore-raycast wall could be hit...
        {0, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool any = Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100, c.mask);
        if (c.expected) {
            ASSERT_TRUE(any);
            EXPECT_EQ(hit.gameObject(), c.expected);
        } else if (c.mask & (1u << ignoreRaycast)) {
            // ...and an explicit mask may still ask for it.
            ASSERT_TRUE(any);
            EXPECT_EQ(hit.gameObject()->name, "Hidden");
        } else {
            EXPECT_FALSE(any);
        }
    }
    auto all = Physics::RaycastAll({0, 0, 0}, Vector3::forward(), 100);
    ASSERT_EQ(all.size(), 2u);  // the "Ignore Raycast" wall is not in the default layers
    EXPECT_EQ(all[0].gameObject(), near);
    EXPECT_EQ(all[1].gameObject(), far);
    EXPECT_LT(all[0].distance, all[1].distance);
}

TEST_F(RaycastTest, RayFromInsideItsOwnBikeSeesOnlyWhatIsAhead) {
    // A sensor starting at the bike's origin, inside its own body box.
    Rigidbody* bike = Box(world, {0, 0, 0}, 200, {1, 1, 2}, "Bike");
    bike->SetUseGravity(false);
    GameObject* ahead = Wall(6, 0, "Ahead");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 20));
    EXPECT_EQ(hit.gameObject(), ahead);
    // A ray passing through the bike from outside does see it, unless the bike asks to be skipped.
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vector3::forward(), hit, 20));
    EXPECT_EQ(hit.gameObject(), bike->gameObject());
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vector3::forward(), hit, 20, Physics::DefaultRaycastLayers,
                                 bike->gameObject()));
    EXPECT_EQ(hit.gameObject(), ahead);
}

TEST_F(RaycastTest, TriggersAreNotHit) {
    GameObject* gate = Wall(3, 0, "Gate");
    gate->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* wall = Wall(8, 0, "Wall");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 20));
    EXPECT_EQ(hit.gameObject(), wall);
}

TEST_F(RaycastTest, MovedObjectsAreHitWhereTheyAreAfterASyncOrAStep) {
    GameObject* wall = Wall(5, 0, "Wall");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 20));  // new colliders at once
    wall->transform()->SetPosition({0, 0, 12});
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 20));
    EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
    wall->transform()->SetPosition({0, 0, 8});
    Steps(world, 1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 20));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    wall->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 20));
}

TEST_F(RaycastTest, IgnoreCollisionPassesThroughRacersButStandsOnTheTrack) {
    // Two floors: a racer-layer slab at height 2 over the track at height 0.
    GameObject* slab = Ground(world, 2, "Slab", {20, 0.5f, 20});
    GameObject* trackFloor = Ground(world, 0, "TrackFloor");
    trackFloor->layer = track;
    Rigidbody* ghost = Box(world, {0, 4, 0}, 1, {1, 1, 1}, "Ghost");
    ghost->gameObject()->layer = ignoreCollision;
    Rigidbody* racer = Box(world, {3, 4, 0}, 1, {1, 1, 1}, "Racer");
    world.Seconds(2.5f);
    EXPECT_NEAR(racer->transform()->position().y, 2.5f, 0.05f);
    EXPECT_NEAR(ghost->transform()->position().y, 0.5f, 0.05f);
    // Default ray casts still see an "IgnoreCollision" object (game code tests the layer itself).
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, -5}, Vector3::forward(), hit, 10));
    EXPECT_EQ(hit.gameObject(), ghost->gameObject());
    // Switching the racer's layer takes effect at the next step: it drops through the slab.
    racer->gameObject()->layer = ignoreCollision;
    world.Seconds(2);
    EXPECT_NEAR(racer->transform()->position().y, 0.5f, 0.05f);
    (void)slab;
}

TEST_F(RaycastTest, LayerMatrixFromSettingsAndChangesAtRunTime) {
    EXPECT_FALSE(Layers::CollisionEnabled(ignoreCollision, 0));
    EXPECT_FALSE(Layers::CollisionEnabled(ignoreCollision, ignoreCollision));
    EXPECT_TRUE(Layers::CollisionEnabled(ignoreCollision, track));
    EXPECT_TRUE(Layers::CollisionEnabled(0, 0));
    // Two default bodies that stop ignoring each other.
    const int water = Layers::NameToLayer("Water");
    Physics::IgnoreLayerCollision(water, 0, true);
    Ground(world, 0);
    Rigidbody* b = Box(world, {0, 2, 0});
    b->gameObject()->layer = water;
    world.Seconds(1.5f);
    EXPECT_LT(b->transform()->position().y, -1.0f);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(water, 0));
    Physics::IgnoreLayerCollision(water, 0, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(water, 0));
}

}  // namespace

// A track-like world: a long row of small blocks, a wall far longer than the rest of the world is
// wide and a body far out beyond everything. Every piece is found wherever a ray meets it, each
// once, long rays and short ones alike.
TEST_F(RaycastTest, RaysFindEveryPieceOfALargeWorldOnceWhereverTheyRun) {
    for (int k = 0; k < 200; ++k) {
        GameObject* block = world.Create("Block");
        block->transform()->SetPosition({-400.0f + 4.0f * k, 0, 30});
        block->AddComponent<BoxCollider>()->size = {2, 2, 1};
    }
    GameObject* wall = world.Create("Long Wall");
    wall->transform()->SetPosition({1500, 0, 60});
    wall->AddComponent<BoxCollider>()->size = {3000, 4, 1};
    Rigidbody* far = Box(world, {-3000, 0, 0}, 1, {2, 2, 2}, "Far Body");
    far->SetKinematic(true);
    Steps(world, 1);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100));
    EXPECT_EQ(hit.gameObject()->name, "Block");
    EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);
    // Beyond the blocks' reach the wall is still there, and so is the body out on its own.
    ASSERT_TRUE(Physics::Raycast({2500, 0, 0}, Vector3::forward(), hit, 100));
    EXPECT_EQ(hit.gameObject()->name, "Long Wall");
    EXPECT_NEAR(hit.distance, 59.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({-3000, 0, -10}, Vector3::forward(), hit, 100));
    EXPECT_EQ(hit.gameObject()->name, "Far Body");
    // Along the row: every block once, nearest first.
    std::vector<RaycastHit> all = Physics::RaycastAll({-403, 0, 30}, Vector3::right(), 802);
    ASSERT_EQ(all.size(), 200u);
    EXPECT_NEAR(all.front().distance, 2, 1e-3f);
    for (size_t i = 1; i < all.size(); ++i) EXPECT_NEAR(all[i].distance - all[i - 1].distance, 4, 1e-3f);
    // The body moves, and rays follow it after the next step.
    far->transform()->SetPosition({-3000, 0, 50});
    Steps(world, 1);
    ASSERT_TRUE(Physics::Raycast({-3000, 0, -10}, Vector3::forward(), hit, 100));
    EXPECT_NEAR(hit.distance, 59, 1e-3f);
}
