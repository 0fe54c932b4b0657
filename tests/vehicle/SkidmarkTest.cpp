/*
 * Feeds a Skidmark component by hand, with no vehicle, and checks its sections, vertex arrays and
 * uploaded mesh. The index returned by one AddSkidMark call goes into the next, and that chain is
 * what makes a strip; -1 starts a new one. The same index is the slot in skidmarks, with four
 * vertices and six triangle indices per slot, so a test can go from a call to the geometry it
 * wrote. The arrays change during the call, while the mesh waits for the next frame.
 */
#include "vehicle/Skidmark.h"

#include <gtest/gtest.h>

#include "support/HeadlessWorld.h"

using engine::Vector3;

namespace {

struct SkidmarkFixture : ::testing::Test {
    testing_support::HeadlessWorld world;
    Skidmark* marks = nullptr;
    void SetUp() override { marks = world.Create("Skidmarks")->AddComponent<Skidmark>(); }

    // Quads with a real area: slots whose four corners are not all at the same point.
    int VisibleQuads() const {
        int n = 0;
        for (int i = 0; i < Skidmark::MAX_MARKS; ++i) {
            const auto& v = marks->vertices;
            // Corners 0 and 2 lie along the strip and 0 and 1 across it, so a quad collapsed in
            // either direction is not counted.
            float len = (v[4 * i + 2] - v[4 * i]).magnitude();
            float width = (v[4 * i + 1] - v[4 * i]).magnitude();
            if (len > 1e-4f && width > 1e-4f) ++n;
        }
        return n;
    }
};

TEST_F(SkidmarkFixture, StraightSkidLeavesSectionsAMetreApartAndOneQuadPerMetre) {
    int last = -1;
    std::vector<int> added;
    // A wheel sliding 5 m, sampled every 0.25 m.
    for (int step = 0; step <= 20; ++step) {
        // A sample too close to the last section returns that section's index again, hence the
        // check for a changed index. The 21 samples leave sections at z = 0, 0.25, 1.25, 2.25,
        // 3.25 and 4.25.
        int idx = marks->AddSkidMark({0, 0, step * 0.25f}, Vector3::up(), 0.5f, last);
        if (added.empty() || added.back() != idx) added.push_back(idx);
        last = idx;
    }
    // Slot 0 is the strip's first section; the distance test skips it, so slot 1 follows at once.
    ASSERT_GE(added.size(), 6u);
    for (size_t i = 2; i < added.size(); ++i) {
        float gap = (marks->skidmarks[added[i]].Pos - marks->skidmarks[added[i - 1]].Pos).magnitude();
        EXPECT_NEAR(gap, 1.0f, 0.01f) << "section " << i;
    }
    const auto& first = marks->skidmarks[added[0]];
    EXPECT_EQ(first.LastIndex, -1);
    EXPECT_NEAR(first.Pos.y, Skidmark::GROUND_OFFSET, 1e-6f);
    // 0.5 of 255 is 127.5, and the fraction is dropped.
    EXPECT_EQ(first.Intensity, 127);
    // The first quad of a strip has no length; the rest are 0.35 m wide across the direction of travel.
    const auto& s = marks->skidmarks[added[3]];
    EXPECT_NEAR((s.Posl - s.Posr).magnitude(), Skidmark::MARK_WIDTH, 1e-5f);
    // The sign depends on the order of the cross product, so just the size along x is fixed here.
    EXPECT_NEAR(std::fabs(s.Tangent.x), 1.0f, 1e-5f);
    EXPECT_EQ(s.Tangent.w, 1.0f);
    // Six sections give four quads: the first has nothing to join to, and the second's has no
    // length.
    EXPECT_EQ(VisibleQuads(), static_cast<int>(added.size()) - 2);

    // Triangles of a drawn slot, and opacity carried in the vertex alpha.
    int slot = added[3];
    std::vector<int> tri(marks->triangles.begin() + 6 * slot, marks->triangles.begin() + 6 * slot + 6);
    int v = 4 * slot;
    EXPECT_EQ(tri, (std::vector<int>{v, v + 2, v + 1, v + 2, v + 3, v + 1}));
    EXPECT_EQ(marks->colors[v].a, 127);
    EXPECT_EQ(marks->colors[v].r, 0);
}

TEST_F(SkidmarkFixture, IntensityIsClampedAboveOneAndNegativeAddsNothing) {
    int idx = marks->AddSkidMark({0, 0, 0}, Vector3::up(), 3.0f, -1);
    // Unclamped, 3.0 would scale to 765 instead of 255.
    EXPECT_EQ(marks->skidmarks[idx].Intensity, 255);
    int before = marks->markIndex;
    // The -1 can go straight back in as the next index, so a wheel that stops skidding ends its
    // strip by itself.
    EXPECT_EQ(marks->AddSkidMark({0, 0, 5}, Vector3::up(), -0.1f, idx), -1);
    EXPECT_EQ(marks->markIndex, before);
    EXPECT_FALSE(marks->skidmarks[before].Pos == (Vector3{0, Skidmark::GROUND_OFFSET, 5}));
}

TEST_F(SkidmarkFixture, RingOverwritesTheOldestSectionFirst) {
    int last = -1;
    // Sections 2 m apart pass the one-metre spacing, so every call takes a new slot and the loop
    // fills the ring exactly once.
    for (int i = 0; i < Skidmark::MAX_MARKS; ++i)
        last = marks->AddSkidMark({0, 0, i * 2.0f}, Vector3::up(), 1, last);
    EXPECT_EQ(last, Skidmark::MAX_MARKS - 1);
    EXPECT_EQ(marks->markIndex, 0);
    int wrapped = marks->AddSkidMark({0, 0, Skidmark::MAX_MARKS * 2.0f}, Vector3::up(), 1, last);
    EXPECT_EQ(wrapped, 0);
    EXPECT_NEAR(marks->skidmarks[0].Pos.z, Skidmark::MAX_MARKS * 2.0f, 1e-3f);
    // The link runs backwards across the wrap, so the index of a predecessor can be higher than
    // the section's own.
    EXPECT_EQ(marks->skidmarks[0].LastIndex, Skidmark::MAX_MARKS - 1);
    // The quad joining the last slot to slot 0 spans the 2 m gap.
    EXPECT_NEAR((marks->vertices[2] - marks->vertices[0]).magnitude(), 2.0f, 1e-3f);
}

TEST_F(SkidmarkFixture, IndexOutsideTheRingStartsANewStrip) {
    // MAX_MARKS is the first index past the end; such a value must be caught before it is used to
    // look up a section.
    for (int bad : {Skidmark::MAX_MARKS, 5000, -7}) {
        int idx = marks->AddSkidMark({0, 0, 0}, Vector3::up(), 1, bad);
        EXPECT_EQ(marks->skidmarks[idx].LastIndex, -1) << bad;
    }
}

TEST_F(SkidmarkFixture, TwoWheelsInterleaveWithoutJoiningEachOthersStrips) {
    int front = -1, rear = -1;
    std::vector<int> frontSlots, rearSlots;
    for (int i = 0; i < 6; ++i) {
        // Steps of 1.5 m make both wheels add a section each time, so their slots alternate and a
        // strip cannot rely on neighbouring slots. With a width of 0.35 m the front edges lie at x
        // = 0.325 and 0.675.
        front = marks->AddSkidMark({0.5f, 0, i * 1.5f}, Vector3::up(), 0.5f, front);
        rear = marks->AddSkidMark({-0.5f, 0, i * 1.5f}, Vector3::up(), 0.5f, rear);
        frontSlots.push_back(front);
        rearSlots.push_back(rear);
    }
    for (size_t i = 1; i < frontSlots.size(); ++i) {
        EXPECT_EQ(marks->skidmarks[frontSlots[i]].LastIndex, frontSlots[i - 1]);
        EXPECT_EQ(marks->skidmarks[rearSlots[i]].LastIndex, rearSlots[i - 1]);
        // Every edge of a front quad stays on the front wheel's side.
        for (int k = 0; k < 4; ++k) EXPECT_GT(marks->vertices[4 * frontSlots[i] + k].x, 0.2f);
        for (int k = 0; k < 4; ++k) EXPECT_LT(marks->vertices[4 * rearSlots[i] + k].x, -0.2f);
    }
}

TEST_F(SkidmarkFixture, MeshIsUploadedOnceAFrameAndClearEmptiesIt) {
    world.Frame();
    EXPECT_EQ(marks->uploadCount(), 0);
    int a = -1, b = -1;
    for (int i = 0; i < 10; ++i) {
        a = marks->AddSkidMark({0, 0, i * 2.0f}, Vector3::up(), 1, a);
        b = marks->AddSkidMark({3, 0, i * 2.0f}, Vector3::up(), 1, b);
    }
    world.Frame();
    EXPECT_EQ(marks->uploadCount(), 1);
    ASSERT_TRUE(marks->marksMesh);
    EXPECT_EQ(marks->marksMesh->vertexCount(), 4 * Skidmark::MAX_MARKS);
    EXPECT_TRUE(marks->marksMesh->IsValid());
    // Bounds this wide keep the mesh from being culled wherever on the map the marks are laid.
    EXPECT_GE(marks->marksMesh->bounds().size().x, 9999.0f);
    world.Frame();
    EXPECT_EQ(marks->uploadCount(), 1);  // nothing new, nothing sent

    auto* renderer = marks->gameObject()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->castShadows);
    EXPECT_FALSE(renderer->receiveShadows);

    int ringPos = marks->markIndex;
    marks->ClearSkidmarks();
    EXPECT_EQ(marks->marksMesh->vertexCount(), 0);
    // Clearing wipes the geometry but leaves the write position, so the next mark takes the slot
    // that was due anyway.
    EXPECT_EQ(marks->markIndex, ringPos);
    for (const auto& v : marks->vertices) ASSERT_EQ(v, Vector3{});
    EXPECT_EQ(marks->AddSkidMark({0, 0, 100}, Vector3::up(), 1, a), ringPos);
}

}  // namespace
