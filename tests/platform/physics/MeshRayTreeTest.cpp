// The grid walk of a static mesh's tree against Bullet's own ray test of the same mesh: the same
// triangles offered in the same order, for rays of every kind a race casts; and mesh colliders
// through the world, scaled or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "platform/physics/MeshRayTree.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriangleMeshData.h"

using namespace engine;

namespace {

// A winding, bumpy ribbon some 600 m long and 10 m wide, with a second ribbon crossing over it on
// a bridge: long boxes high in the tree, triangles sharing edges, and places where two surfaces
// lie one above the other.
std::shared_ptr<TriangleMeshData> Ribbons() {
    auto m = std::make_shared<TriangleMeshData>();
    auto ribbon = [&](auto&& centre, int segments) {
        const int base = static_cast<int>(m->vertices.size());
        for (int i = 0; i <= segments; ++i) {
            float t = static_cast<float>(i);
            auto [x, y, z, nx, nz] = centre(t);
            for (int side = -1; side <= 1; side += 2)
                m->vertices.push_back({x + nx * 5.0f * static_cast<float>(side),
                                       y + 0.05f * std::sin(0.7f * t + static_cast<float>(side)),
                                       z + nz * 5.0f * static_cast<float>(side)});
        }
        for (int i = 0; i < segments; ++i) {
            int a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
            m->indices.insert(m->indices.end(), {a, b, c, b, d, c});
        }
    };
    // Serpentine: 2 m segments along x, swinging in z.
    ribbon(
        [](float t) {
            float x = 2 * t, z = 40 * std::sin(t * 0.02f), dz = 0.8f * std::cos(t * 0.02f);
            float len = std::sqrt(4 + dz * dz);
            return std::tuple{x, 2 * std::sin(t * 0.05f), z, -dz / len, 2 / len};
        },
        300);
    // A bridge along z over the serpentine.
    ribbon([](float t) { return std::tuple{300.0f, 6.0f, -80 + 1.5f * t, 1.0f, 0.0f}; }, 110);
    return m;
}

struct Recorder final : btTriangleCallback {
    std::vector<std::pair<int, int>> seen;
    void processTriangle(btVector3*, int part, int triangle) override { seen.emplace_back(part, triangle); }
};

TEST(MeshRayTreeTest, OffersTheSameTrianglesInTheSameOrderAsBulletsOwnRayTest) {
    auto mesh = Ribbons();
    auto interfaceFor = [&] {
        return std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), 3 * sizeof(int),
            static_cast<int>(mesh->vertices.size()), &mesh->vertices.data()->x, sizeof(Vector3));
    };
    // Bullet's way, with the tree the shape builds for itself...
    auto plainMesh = interfaceFor();
    btBvhTriangleMeshShape plain(plainMesh.get(), true, true);
    // ... and ours.
    auto ourMesh = interfaceFor();
    btBvhTriangleMeshShape shape(ourMesh.get(), true, false);
    MeshRayTree tree;
    tree.Build(shape);

    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    struct Kind {
        const char* name;
        float length, down;  // down: 1 straight down, 0 level, -1 any direction
    };
    const Kind kinds[] = {{"wheel", 0.6f, 1}, {"short", 3, -1}, {"sensor", 30, 0}, {"long", 120, -1}};
    for (const Kind& k : kinds) {
        int hits = 0;
        for (int i = 0; i < 4000; ++i) {
            // Near the serpentine or the bridge, from just above the surface to well above it.
            float t = uniform(0, 300);
            btVector3 from = i % 5 == 0
                                 ? btVector3(300 + uniform(-6, 6), 6 + uniform(0, 2), uniform(-80, 85))
                                 : btVector3(2 * t + uniform(-1, 1), 2 * std::sin(t * 0.05f) + uniform(0, 2),
                                             40 * std::sin(t * 0.02f) + uniform(-7, 7));
            btVector3 dir = k.down > 0    ? btVector3(uniform(-0.05f, 0.05f), -1, uniform(-0.05f, 0.05f))
                            : k.down == 0 ? btVector3(uniform(-1, 1), uniform(-0.1f, 0.02f), uniform(-1, 1))
                                          : btVector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
            if (dir.length2() < 1e-4f) continue;
            btVector3 to = from + dir.normalized() * k.length;
            Recorder bullet, ours;
            plain.performRaycast(&bullet, from, to);
            tree.Raycast(shape, ours, from, to);
            ASSERT_EQ(bullet.seen, ours.seen) << k.name << " ray " << i;
            hits += !ours.seen.empty();
        }
        // The rays do reach the mesh: the comparison is not between two empty lists.
        EXPECT_GT(hits, 400) << k.name;
    }
}

// A box the tree calls clear above the mesh has no triangle of it at or above its bottom among
// those Bullet finds under it (a sweep there cannot meet the mesh); and the tree does call boxes
// just over the road clear, but not boxes reaching down to it or under the bridge.
TEST(MeshRayTreeTest, BoxesClearAboveMeetNoTriangle) {
    auto mesh = Ribbons();
    btTriangleIndexVertexArray triangles(static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(),
                                         3 * sizeof(int), static_cast<int>(mesh->vertices.size()),
                                         &mesh->vertices.data()->x, sizeof(Vector3));
    btBvhTriangleMeshShape shape(&triangles, true, false);
    MeshRayTree tree;
    tree.Build(shape);
    struct Highest final : btTriangleCallback {
        float top = -1e30f;
        void processTriangle(btVector3* t, int, int) override {
            for (int i = 0; i < 3; ++i) top = std::max(top, t[i].y());
        }
    };
    std::mt19937 random(3);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    int clear = 0;
    for (int i = 0; i < 6000; ++i) {
        float t = uniform(0, 300);
        const btVector3 lo(2 * t + uniform(-3, 3), 2 * std::sin(t * 0.05f) + uniform(-0.5f, 1.5f),
                           40 * std::sin(t * 0.02f) + uniform(-8, 8));
        const btVector3 hi = lo + btVector3(uniform(0.2f, 3), uniform(0.2f, 1.5f), uniform(0.2f, 3));
        if (!tree.Above(lo, hi)) continue;
        ++clear;
        Highest under;
        shape.processAllTriangles(&under, lo, hi);
        ASSERT_LT(under.top, lo.y()) << "box " << i;
    }
    EXPECT_GT(clear, 1000);
    // On the serpentine at x = 100 (height 2 sin(2.5), about 1.2 m): half a metre over it is clear
    // (the cells hold the rising ribbon beside), touching it is not; under the bridge (6 m up) at
    // its crossing nothing is clear.
    const float road = 2 * std::sin(2.5f);
    const float z = 40 * std::sin(1.0f);
    EXPECT_TRUE(tree.Above(btVector3(99, road + 0.5f, z - 1), btVector3(101, road + 1, z + 1)));
    EXPECT_FALSE(tree.Above(btVector3(99, road + 0.01f, z - 1), btVector3(101, road + 1, z + 1)));
    const float crossing = 40 * std::sin(150 * 0.02f);
    EXPECT_FALSE(tree.Above(btVector3(299, 3, crossing - 1), btVector3(301, 4, crossing + 1)));
    const float nan = std::nanf("");
    EXPECT_FALSE(tree.Above(btVector3(nan, 50, 0), btVector3(1, 51, 1)));
}

TEST(MeshRayTreeTest, RaysMeetStaticMeshCollidersScaledOrNot) {
    auto mesh = Ribbons();
    for (float scale : {1.0f, 2.0f, 0.5f}) {
        PhysicsWorld world;
        ColliderDesc d;
        d.shape.kind = ShapeDesc::Kind::TriangleMesh;
        d.shape.mesh = mesh;
        d.shape.scale = {scale, scale, scale};
        d.position = {0, 10, 0};
        ColliderId id = world.CreateCollider(d, 0);
        ASSERT_TRUE(world.HasCollider(id));
        // Onto the bridge's deck (at height 6 in the mesh), straight down and on a slant.
        for (Vector3 dir : {Vector3::down(), Vector3{0.3f, -1, 0.2f}.normalized()}) {
            Vector3 at{300 * scale, 10 + 6 * scale + 3, 0};
            auto hit = world.Raycast(at, dir, 50, ~0u, {});
            ASSERT_TRUE(hit) << "scale " << scale;
            EXPECT_EQ(hit->collider, id);
            EXPECT_NEAR(hit->point.y, 10 + 6 * scale, 0.06f * scale + 1e-3f) << "scale " << scale;
            EXPECT_GT(hit->normal.y, 0.99f);
        }
    }
}

}  // namespace
