// A height field's ray test with the fine chunk bounds the world gives it meets the same nearest
// triangle at the same point as with Bullet's default coarse ones: the chunks only let a ray skip
// the cells it passes above or below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace {

struct Nearest final : btTriangleRaycastCallback {
    Nearest(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    int part = -1, triangle = -1, hits = 0;
    btVector3 normal{0, 0, 0};
    btScalar reportHit(const btVector3& n, btScalar fraction, int p, int t) override {
        part = p;
        triangle = t;
        normal = n;
        ++hits;
        return fraction;
    }
};

TEST(TerrainRayTest, FineChunkBoundsMeetTheSameNearestTriangleAsCoarseOnes) {
    // Rolling hills with a flat, sunken strip (a road's bed) across them: 129 by 129 posts 2 m apart.
    const int resolution = 129;
    std::vector<float> heights(static_cast<size_t>(resolution * resolution));
    for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x) {
            float h = 6 * std::sin(x * 0.11f) * std::cos(z * 0.07f) + 2 * std::sin(x * 0.5f + z * 0.3f);
            if (std::abs(z - 60) < 4) h = -1;
            heights[static_cast<size_t>(z * resolution + x)] = h;
        }
    auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    auto shapeWith = [&](int chunk) {
        auto s = std::make_unique<btHeightfieldTerrainShape>(resolution, resolution, heights.data(), *lo, *hi,
                                                             1, false);
        s->setLocalScaling(btVector3(2, 1, 2));
        s->buildAccelerator(chunk);
        return s;
    };
    auto coarse = shapeWith(16), fine = shapeWith(2);

    std::mt19937 random(11);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    int hits = 0;
    for (int i = 0; i < 6000; ++i) {
        // Shape-local: the field spans -128..128 in x and z, heights about -8..8 around its middle.
        btVector3 from(uniform(-120, 120), uniform(-6, 10), uniform(-120, 120));
        btVector3 dir;
        switch (i % 3) {
            case 0:
                dir = btVector3(uniform(-0.05f, 0.05f), -1, uniform(-0.05f, 0.05f));
                break;  // wheels
            case 1:
                dir = btVector3(uniform(-1, 1), uniform(-0.05f, 0.02f), uniform(-1, 1));
                break;  // sensors
            default:
                dir = btVector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
                break;
        }
        if (dir.length2() < 1e-4f) continue;
        btVector3 to = from + dir.normalized() * (i % 3 == 0 ? 3.0f : uniform(5, 150));
        Nearest a(from, to), b(from, to);
        coarse->performRaycast(&a, from, to);
        fine->performRaycast(&b, from, to);
        ASSERT_EQ(a.hits > 0, b.hits > 0) << "ray " << i;
        if (!a.hits) continue;
        ++hits;
        EXPECT_EQ(a.m_hitFraction, b.m_hitFraction) << "ray " << i;
        EXPECT_EQ(a.part, b.part) << "ray " << i;
        EXPECT_EQ(a.triangle, b.triangle) << "ray " << i;
        EXPECT_EQ(a.normal, b.normal) << "ray " << i;
    }
    EXPECT_GT(hits, 1500);  // the rays do meet the ground
}

}  // namespace
