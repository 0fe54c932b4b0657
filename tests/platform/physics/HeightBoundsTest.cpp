// The height field's block bounds let the world leave out Bullet's walk of a field's triangles for a
// ray or a sweep that stays above them: whenever they say "clear", Bullet's own walk must find
// nothing there, or a wheel would miss the ground it stands on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/HeightBounds.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

using engine::HeightBounds;

namespace {

struct FirstHit final : btTriangleRaycastCallback {
    FirstHit(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    int hits = 0;
    btScalar reportHit(const btVector3&, btScalar fraction, int, int) override {
        ++hits;
        return fraction;
    }
};

// The highest corner of the triangles Bullet offers for a box.
struct Highest final : btTriangleCallback {
    float top = -std::numeric_limits<float>::infinity();
    void processTriangle(btVector3* t, int, int) override {
        for (int i = 0; i < 3; ++i) top = std::max(top, t[i].y());
    }
};

// Hills with a sunken flat strip (a road's bed) and one sharp post, 97 by 97 posts 1.5 by 2 m
// apart, its object placed off the origin as a track's is.
struct Field {
    static constexpr int kResolution = 97;
    static constexpr float kCellX = 1.5f, kCellZ = 2.0f;
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> shape;
    HeightBounds bounds;
    btTransform pose{btMatrix3x3::getIdentity(), btVector3(40, 3, -25)};
    float middle = 0;  // the posts' range middle: the object's height

    Field() {
        heights.resize(static_cast<size_t>(kResolution * kResolution));
        for (int z = 0; z < kResolution; ++z)
            for (int x = 0; x < kResolution; ++x) {
                float h = 5 * std::sin(x * 0.13f) * std::cos(z * 0.09f) + std::sin(x * 0.7f + z * 0.4f);
                if (std::abs(z - 40) < 3) h = -2;
                if (x == 61 && z == 17) h = 9;
                heights[static_cast<size_t>(z * kResolution + x)] = h;
            }
        auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
        shape = std::make_unique<btHeightfieldTerrainShape>(kResolution, kResolution, heights.data(), *lo,
                                                            *hi, 1, false);
        middle = (*lo + *hi) * 0.5f;
        shape->setLocalScaling(btVector3(kCellX, 1, kCellZ));
        bounds.Build(heights, kResolution, kCellX, kCellZ, *lo, *hi);
    }
    btVector3 Local(const btVector3& world) const { return pose.invXform(world); }
};

TEST(HeightBoundsTest, ClearRaysAndBoxesMeetNoTriangleThere) {
    Field f;
    std::mt19937 random(5);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    // World x spans about -32..112 and z -121..71; the posts' middle lies at y = 3.
    int clearRays = 0, rays = 0;
    for (int i = 0; i < 8000; ++i) {
        btVector3 from(uniform(-30, 110), uniform(-1, 12), uniform(-118, 68));
        btVector3 dir = i % 2 ? btVector3(uniform(-0.1f, 0.1f), -1, uniform(-0.1f, 0.1f))  // wheels
                              : btVector3(uniform(-1, 1), uniform(-0.3f, 0.1f), uniform(-1, 1));
        if (dir.length2() < 1e-4f) continue;
        const btVector3 to = from + dir.normalized() * (i % 2 ? uniform(0.3f, 2.0f) : uniform(2, 30));
        const float fraction = uniform(0, 1);
        ++rays;
        if (!f.bounds.Above(f.pose, from, to, fraction)) continue;
        ++clearRays;
        // Bullet's ray, in the field's frame, with the nearest hit so far at `fraction`.
        FirstHit hit(f.Local(from), f.Local(to));
        hit.m_hitFraction = fraction;
        f.shape->performRaycast(&hit, f.Local(from), f.Local(to));
        ASSERT_EQ(hit.hits, 0) << "ray " << i;
    }
    int clearBoxes = 0;
    for (int i = 0; i < 4000; ++i) {
        const btVector3 lo(uniform(-30, 105), uniform(-1, 12), uniform(-118, 64));
        const btVector3 hi = lo + btVector3(uniform(0.1f, 5), uniform(0.1f, 2), uniform(0.1f, 5));
        if (!f.bounds.Above(f.pose, lo, hi)) continue;
        ++clearBoxes;
        Highest top;
        f.shape->processAllTriangles(&top, f.Local(lo), f.Local(hi));
        ASSERT_LT(top.top + f.pose.getOrigin().y(), lo.y()) << "box " << i;
    }
    // The bounds do clear much of what passes over the field.
    EXPECT_GT(clearRays, rays / 5);
    EXPECT_GT(clearBoxes, 500);
}

TEST(HeightBoundsTest, NotClearWhenUnsure) {
    Field f;
    const btVector3 lo(60, 13, -20), hi(61, 14, -19);  // high above the field's middle
    ASSERT_TRUE(f.bounds.Above(f.pose, lo, hi));
    // Just over the sharp post: its block is not clear.
    const btVector3 post(40 + (61 - 48) * Field::kCellX, 3 + 9 - f.middle + 0.02f,
                         -25 + (17 - 48) * Field::kCellZ);
    EXPECT_FALSE(f.bounds.Above(f.pose, post, post + btVector3(0.1f, 0.1f, 0.1f)));
    EXPECT_TRUE(f.bounds.Above(f.pose, post + btVector3(0, 0.2f, 0), post + btVector3(0.1f, 0.3f, 0.1f)));
    // A turned field, a box beyond the grid, a box that is not a number.
    btTransform turned = f.pose;
    turned.setRotation(btQuaternion(btVector3(0, 1, 0), 0.3f));
    EXPECT_FALSE(f.bounds.Above(turned, lo, hi));
    EXPECT_FALSE(f.bounds.Above(f.pose, lo + btVector3(500, 0, 0), hi + btVector3(500, 0, 0)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(f.bounds.Above(f.pose, btVector3(nan, 13, -20), hi));
    // A post that is not a number leaves its block never clear; nothing built, nothing clear.
    f.heights[static_cast<size_t>(10 * Field::kResolution + 10)] = nan;
    HeightBounds withNan;
    withNan.Build(f.heights, Field::kResolution, Field::kCellX, Field::kCellZ, -2, 9);
    const btVector3 over(40 + (10 - 48) * Field::kCellX, 30, -25 + (10 - 48) * Field::kCellZ);
    EXPECT_FALSE(withNan.Above(f.pose, over, over + btVector3(0.1f, 0.1f, 0.1f)));
    EXPECT_FALSE(HeightBounds{}.Above(f.pose, lo, hi));
}

}  // namespace
