// Collider kinds at rest on the ground, triangle meshes, and physics materials.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestSupport.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"

using namespace engine;
using physics_test::Ground;

namespace {

// Drives colliders through a headless engine world and checks what physics makes of them: the
// height at which each kind comes to rest, which triangles a ray meets, which meshes are refused,
// whether fast bodies stop at a thin wall, and what materials do to bounce and sliding. A test
// builds its objects, steps the world, then reads back positions, velocities, ray hits or logged
// errors. Tests that loop over cases open a new scene or destroy the body between rounds, so that
// one case cannot disturb the next. The fixture's world is built anew for each test.
class ColliderShapesTest : public ::testing::Test {
  protected:
    testing_support::HeadlessWorld world;
};

// A flat square of two triangles, `half` metres each way, at height y, facing up.
std::shared_ptr<TriangleMeshData> Quad(float half, float y) {
    auto m = std::make_shared<TriangleMeshData>();
    m->vertices = {{-half, y, -half}, {-half, y, half}, {half, y, half}, {half, y, -half}};
    // The corner order makes both triangles' normals point to +y; swapping two indices of a
    // triangle would turn it to face down.
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// A flat grid of 1 m cells (a track is many small triangles, not a few huge ones).
std::shared_ptr<TriangleMeshData> Grid(int half, float y) {
    auto m = std::make_shared<TriangleMeshData>();
    // Posts per side, one more than the cells: half = 10 gives 21 by 21 posts, x and z from -10 to
    // 10, and 400 cells of two triangles.
    int n = 2 * half + 1;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            m->vertices.push_back({static_cast<float>(x - half), y, static_cast<float>(z - half)});
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            // The cell's corner with the lowest x and z; i + n is the post one row further in z.
            // With n = 21 the first cell becomes 0, 21, 22 and 0, 22, 1, wound upwards as in Quad.
            int i = z * n + x;
            m->indices.insert(m->indices.end(), {i, i + n, i + n + 1, i, i + n + 1, i + 1});
        }
    return m;
}

TEST_F(ColliderShapesTest, EachKindRestsOnItsLowestPoint) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> add;
        float restHeight;  // of the object's origin above the ground
    };
    const Case cases[] = {
        {"box",
         [](GameObject* g) {
             g->AddComponent<BoxCollider>()->size = {1, 0.4f, 1};
         },
         0.2f},
        {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->radius = 0.3f; }, 0.3f},
        {"capsule lying",
         [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->radius = 0.25f;
             c->height = 2;
             // The axis lies along x, so the capsule rests on its side and the radius, not half
             // the height, sets the 0.25.
             c->direction = 0;
         },
         0.25f},
        {"offset box",
         [](GameObject* g) {
             auto* b = g->AddComponent<BoxCollider>();
             b->size = {1, 1, 1};
             // The box's bottom is 1 - 0.5 = 0.5 above the origin, so the origin comes to rest
             // half a metre below the ground.
             b->center = {0, 1, 0};
         },
         -0.5f},
        {"scaled box",
         [](GameObject* g) {
             g->transform()->SetLocalScale({1, 3, 1});
             // Scale applies to the collider: 0.2 * 3 = 0.6 m tall, half of which is 0.3.
             g->AddComponent<BoxCollider>()->size = {1, 0.2f, 1};
         },
         0.3f},
        {"convex mesh",
         [](GameObject* g) {
             auto* m = g->AddComponent<MeshCollider>();
             m->convex = true;
             // A pyramid whose flat base lies 0.1 below the origin, hence the rest height.
             m->SetTriangles({{-0.5f, -0.1f, -0.5f},
                              {0.5f, -0.1f, -0.5f},
                              {0.5f, -0.1f, 0.5f},
                              {-0.5f, -0.1f, 0.5f},
                              {0, 0.6f, 0}},
                             {0, 1, 2, 0, 2, 3, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4});
         },
         0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.engine().NewScene(c.name);
        GameObject* ground = world.Create("MeshGround");
        ground->AddComponent<MeshCollider>()->sharedMesh = Grid(10, 0);
        GameObject* g = world.Create("Thing");
        g->transform()->SetPosition({0, 2, 0});
        c.add(g);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetMass(3);
        world.Seconds(3);
        // The lying capsule and the ball may roll; only the height is the point.
        EXPECT_NEAR(g->transform()->position().y, c.restHeight, 0.03f);
        EXPECT_LT(rb->velocity().y, 0.05f);
    }
}

TEST_F(ColliderShapesTest, TriangleMeshIsHitByRaysAndChangesWhenItsDataDoes) {
    GameObject* road = world.Create("Road");
    // Vertices are local to the object, so the expected hits add this 1 m: 0.5 gives 1.5, and 3
    // gives 4.
    road->transform()->SetPosition({0, 1, 0});
    auto* mesh = road->AddComponent<MeshCollider>();
    mesh->sharedMesh = Quad(5, 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 10, 1}, Vector3::down(), hit, 20));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_EQ(hit.collider.get(), mesh);
    // Seen from below the same triangles are still there (tracks are open surfaces).
    mesh->SetTriangles({{-5, 3, -5}, {-5, 3, 5}, {5, 3, 5}}, {0, 1, 2});
    // The remaining triangle covers the half of the square where z >= x: (-2, 1) is inside it,
    // while (2, -1) is not and would hit only if the old quad were still in use.
    ASSERT_TRUE(Physics::Raycast({-2, 10, 1}, Vector3::down(), hit, 20));
    EXPECT_NEAR(hit.point.y, 4, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({2, 10, -1}, Vector3::down(), hit, 20));  // outside the one triangle left
}

TEST_F(ColliderShapesTest, BrokenMeshesAreRefusedWithAMessageNotACrash) {
    LogCapture log;
    GameObject* a = world.Create("OutOfRange");
    auto* bad = a->AddComponent<MeshCollider>();
    // Three vertices allow indices 0 to 2, so 7 is out of range.
    bad->SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    GameObject* b = world.Create("MovingTrack");
    b->AddComponent<MeshCollider>()->sharedMesh = Quad(2, 0);
    b->AddComponent<Rigidbody>();
    physics_test::Steps(world, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MeshCollider: a triangle index is out of range"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Rigidbody: mesh and terrain colliders can only be static"));
    // The ray passes over both the broken triangle and the quad, so a miss shows that neither
    // became a collider.
    EXPECT_FALSE(Physics::Raycast({0.2f, 5, 0.2f}, Vector3::down(), 10));
}

TEST_F(ColliderShapesTest, FastBodiesDoNotPassThroughThinWalls) {
    // A track wall is one sheet of triangles; a bike at 70 m/s moves 1.4 m a step.
    GameObject* wall = world.Create("Wall");
    auto* mesh = wall->AddComponent<MeshCollider>();
    mesh->SetTriangles({{-5, -5, 10}, {-5, 5, 10}, {5, 5, 10}, {5, -5, 10}}, {0, 1, 2, 0, 2, 3});
    struct Crash : Component {
        ENGINE_COMPONENT(Crash)
      public:
        float speed = 0;
        void OnCollisionEnter(const Collision& c) override {
            // Keeps the highest speed of all contacts, since a later touch after the rebound is
            // slower. It stays 0 if nothing is hit, which fails the check below.
            speed = std::max(speed, c.relativeVelocity.magnitude());
        }
    };
    for (float speed : {40.0f, 70.0f, 120.0f}) {
        SCOPED_TRACE(speed);
        Rigidbody* rb = physics_test::Box(world, {0, 0, 0}, 250, {0.4f, 0.5f, 1.4f}, "Bike");
        rb->SetUseGravity(false);
        rb->SetVelocity({0, 0, speed});
        auto* crash = rb->gameObject()->AddComponent<Crash>();
        // At 0.02 s a step, even 40 m/s would cover 24 m, well past the wall at z = 10.
        physics_test::Steps(world, 30);
        EXPECT_LT(rb->transform()->position().z, 10.0f);
        // The crash reports the speed it hit at, not what was left after the sweep slowed it.
        EXPECT_GT(crash->speed, speed * 0.9f);
        // Removed at once, as the next body starts at the same place.
        DestroyImmediate(rb->gameObject());
    }
}

TEST(PhysicMaterialTest, InstancesKeepTheSharedNameWithASuffix) {
    auto shared = std::make_shared<PhysicMaterial>("Asphalt");
    shared->dynamicFriction = 0.9f;
    testing_support::HeadlessWorld world;
    auto* c = world.Create("Road")->AddComponent<BoxCollider>();
    c->sharedMaterial = shared;
    EXPECT_EQ(c->activeMaterial(), shared);
    // The first call makes the collider's own copy, which from then on is its active material in
    // place of the shared one.
    auto inst = c->material();
    EXPECT_EQ(inst->name, "Asphalt (Instance)");
    EXPECT_EQ(inst->BaseName(), "Asphalt");
    EXPECT_FLOAT_EQ(inst->dynamicFriction, 0.9f);
    EXPECT_EQ(c->material(), inst);  // made once
    inst->dynamicFriction = 0.1f;
    EXPECT_FLOAT_EQ(shared->dynamicFriction, 0.9f);
    EXPECT_EQ(c->activeMaterial(), inst);
    // An instance of an instance still gives the original base name, without the suffix.
    EXPECT_EQ(inst->MakeInstance()->BaseName(), "Asphalt");
    // Materials named by scene files are made by name and shared.
    auto grass = AssetDatabase::Load<PhysicMaterial>("Grass");
    ASSERT_TRUE(grass);
    EXPECT_EQ(grass->name, "Grass");
    EXPECT_EQ(AssetDatabase::Load<PhysicMaterial>("Grass"), grass);
}

TEST_F(ColliderShapesTest, BouncinessAndFrictionComeFromTheMaterials) {
    auto rubber = std::make_shared<PhysicMaterial>("Rubber");
    rubber->bounciness = 0.9f;
    auto ice = std::make_shared<PhysicMaterial>("Ice");
    ice->dynamicFriction = 0;
    ice->staticFriction = 0;
    struct Case {
        std::shared_ptr<PhysicMaterial> material;
        bool bounces, slides;
    };
    const Case cases[] = {{nullptr, false, false}, {rubber, true, false}, {ice, false, true}};
    for (const Case& c : cases) {
        world.engine().NewScene("material");
        GameObject* ground = Ground(world, 0);
        // Ground and box get the same material, so no default on either side takes part in the
        // result.
        ground->GetComponent<BoxCollider>()->sharedMaterial = c.material;
        Rigidbody* b = physics_test::Box(world, {0, 2, 0});
        b->GetComponent<BoxCollider>()->sharedMaterial = c.material;
        float peak = 0;
        bool landed = false;
        for (int i = 0; i < 150; ++i) {
            physics_test::Steps(world, 1);
            // The peak counts only after the box moves upwards; otherwise its starting height of 2
            // would pass for a bounce.
            if (b->velocity().y > 0.5f) landed = true;
            if (landed) peak = std::max(peak, b->transform()->position().y);
        }
        EXPECT_EQ(peak > 1.0f, c.bounces) << (c.material ? c.material->name : "default");
        // The zero y also cancels any bounce still under way before the sliding check.
        b->SetVelocity({5, 0, 0});
        physics_test::Steps(world, 50);
        // Ice must keep more than 3 of the 5 m/s after 50 steps; the other two must have lost at
        // least 2.
        EXPECT_EQ(b->velocity().x > 3.0f, c.slides) << (c.material ? c.material->name : "default");
    }
}

}  // namespace
