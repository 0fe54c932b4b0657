#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/math/Random.h"
#include "track/TrackDescription.h"
#include "track/TrackMeshes.h"
#include "track/TrackNearest.h"
#include "track/TrackTerrain.h"

namespace {

using namespace game;

struct ShippedGround : ::testing::Test {
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadTrackDescription("CoastCircuit", track, error)) << error;
        curve = TrackCurve(track, 2.0f);
        plan.Build(curve, track.grip);
    }
    TrackDescription track;
    TrackCurve curve;
    TrackPlan plan;
};

TEST_F(ShippedGround, NearestPointMatchesABruteForceSearch) {
    TrackNearest nearest(curve);
    engine::Random::InitState(5);
    const auto& samples = curve.samples();
    const int count = static_cast<int>(samples.size());
    // Points near the road, and points out to beyond the search's reach (the search passes over
    // buckets that cannot beat the best so far: it must still find what a full walk finds).
    for (const float spread : {30.0f, 120.0f})
        for (int k = 0; k < 300; ++k) {
            const auto& s = samples[static_cast<size_t>((k * 37) % count)];
            float x = s.position.x + engine::Random::Range(-spread, spread);
            float z = s.position.z + engine::Random::Range(-spread, spread);
            const float reach = 80;
            float bruteSq = reach * reach;
            int bruteI = -1;
            for (int i = 0; i < count; ++i) {
                float dx = samples[static_cast<size_t>(i)].position.x - x;
                float dz = samples[static_cast<size_t>(i)].position.z - z;
                if (dx * dx + dz * dz < bruteSq) bruteSq = dx * dx + dz * dz, bruteI = i;
            }
            NearestOnTrack n = nearest.Find(x, z, reach);
            if (bruteI < 0) {
                ASSERT_EQ(n.sample, -1) << x << "," << z;
                continue;
            }
            ASSERT_GE(n.sample, 0) << x << "," << z;
            // The refined point lies on a segment from the nearest sample, whose end it reports.
            const int off = (n.sample - bruteI + count) % count;
            ASSERT_TRUE(off == 0 || off == 1 || off == count - 1) << n.sample << " vs " << bruteI;
            // The refined distance is to the segment, so never more than the nearest sample's.
            const float brute = std::sqrt(bruteSq);
            ASSERT_LE(n.distance, brute + 1e-3f);
            ASSERT_GT(n.distance, brute - curve.spacing());
        }
}

TEST_F(ShippedGround, GroundLiesJustUnderTheRoadAndGravelSitsOutsideCorners) {
    TrackNearest nearest(curve);
    TrackTerrain ground = TrackTerrain::Build(curve, track, nearest, 257);
    const auto& data = *ground.data;
    auto heightAt = [&](engine::Vector3 p) {
        float x01 = (p.x - ground.corner.x) / data.size().x, z01 = (p.z - ground.corner.z) / data.size().z;
        return ground.corner.y + data.GetInterpolatedHeight(x01, z01);
    };
    int gravel = 0;
    for (size_t i = 0; i < curve.samples().size(); i += 5) {
        const auto& s = curve.samples()[i];
        // Under the road the ground is a little lower than the road surface, never above it.
        float under = heightAt(s.position);
        ASSERT_LT(under, s.position.y) << s.distance;
        ASSERT_GT(under, s.position.y - 0.6f) << s.distance;
        // Outside a sharp corner, halfway into the run-off, the surface is gravel.
        if (std::abs(s.curvature) > 1.0f / 100) {
            float side = s.curvature > 0 ? -1.0f : 1.0f;
            engine::Vector3 p = s.position + s.right * (side * (s.width / 2 + track.runOff * 0.5f));
            int ax = static_cast<int>((p.x - ground.corner.x) / data.size().x * data.alphamapWidth());
            int ay = static_cast<int>((p.z - ground.corner.z) / data.size().z * data.alphamapHeight());
            gravel += data.GetAlphamapWeight(ax, ay, TrackTerrain::GravelLayer) > 0.5f;
        }
    }
    EXPECT_GT(gravel, 10);
    ASSERT_EQ(data.alphamapLayers(), 3);
    EXPECT_EQ(data.terrainLayers()[TrackTerrain::GrassLayer].name, "Grass");
}

TEST_F(ShippedGround, BarriersNeverReachTheRoadEvenInHairpins) {
    TrackMeshes meshes = TrackMeshes::Build(curve, plan, track);
    ASSERT_TRUE(meshes.road->IsValid());
    ASSERT_FALSE(meshes.kerbs.empty());
    for (const auto* barrier : {meshes.leftBarrier.get(), meshes.rightBarrier.get()}) {
        const auto& v = barrier->vertices();
        for (size_t i = 0; i < v.size(); i += 7) {
            float best = 1e9f;
            for (const auto& s : curve.samples())
                best = std::min(best, std::hypot(s.position.x - v[i].x, s.position.z - v[i].z));
            ASSERT_GT(best, track.roadWidth / 2 + 1.5f) << barrier->name << " vertex " << i;
        }
    }
}

// The drawn barriers keep only the points they need: far fewer than the curve's samples, with the
// foot of their road-facing side within 2 cm of the line the collision follows at every sample.
TEST_F(ShippedGround, DrawnBarriersFollowTheirLineWithFewerPoints) {
    TrackMeshes meshes = TrackMeshes::Build(curve, plan, track);
    struct Side {
        const engine::Mesh* mesh;
        const std::vector<engine::Vector3>* line;
        size_t foot;  // the profile point on the line
    };
    for (const Side& side : {Side{meshes.leftBarrier.get(), &meshes.leftBarrierLine, 3},
                             Side{meshes.rightBarrier.get(), &meshes.rightBarrierLine, 0}}) {
        const auto& v = side.mesh->vertices();
        std::vector<engine::Vector3> feet;
        for (size_t i = side.foot; i < v.size(); i += 4) feet.push_back(v[i]);
        EXPECT_LT(feet.size(), side.line->size() * 2 / 3) << side.mesh->name;
        for (size_t k = 0; k < side.line->size(); ++k) {
            const engine::Vector3 p = (*side.line)[k];
            float best = 1e9f;
            for (size_t i = 0; i + 1 < feet.size(); ++i) {
                engine::Vector3 a = feet[i], ab = feet[i + 1] - a;
                float t = std::clamp(engine::Vector3::Dot(p - a, ab) / std::max(ab.sqrMagnitude(), 1e-8f),
                                     0.0f, 1.0f);
                best = std::min(best, (p - (a + ab * t)).magnitude());
            }
            ASSERT_LE(best, 0.021f) << side.mesh->name << " sample " << k;
        }
    }
}

}  // namespace
