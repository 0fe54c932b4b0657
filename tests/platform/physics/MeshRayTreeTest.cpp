// The grid walk of a static mesh's tree against Bullet's own ray test of the same mesh: the same
// triangles offered in the same order, for rays of every kind a race casts; and mesh colliders
// through the world, scaled or not.
#include <gtest/gtest.h>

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
