#include "vehicle/SkidMarks.h"

#include <gtest/gtest.h>

#include "vehicle/TrackRig.h"

using engine::Vector3;

namespace {

class SkidTrail : public TrackRig {
  protected:
    SkidMarks* trail = nullptr;
    void SetUp() override {
        TrackRig::SetUp();
        trail = bike->rearWheelCollider->GetComponent<SkidMarks>();
        ASSERT_NE(trail, nullptr);
        ASSERT_TRUE(trail->skidTemplate);
        ASSERT_TRUE(trail->roadFX);
    }
    // Sideways speeds (m/s, no forward speed) that give a slip above the start threshold and one
    // between the two thresholds; each use checks the slip it got.
    static constexpr float kSliding = 0.3f;
    static constexpr float kBetween = 0.12f;
    float Slide(float lateral) {
        Drive({lateral, 0, 0}, 1);
        engine::WheelHit hit;
        bike->rearWheelCollider->GetGroundHit(hit);
        return std::fabs(hit.sidewaysSlip);
    }
    int ChildrenNamed(const std::string& name) {
        int n = 0;
        for (auto* c : trail->transform()->children()) n += c->gameObject()->name == name;
        return n;
    }
};

TEST_F(SkidTrail, StartsAboveTheOnThresholdFollowsTheWheelAndEndsOnlyAtTheOffThreshold) {
    PlaceAt(TestTrackGeometry().start);
    Slide(0.0f);
    ASSERT_FALSE(trail->skiding);
    ASSERT_GT(Slide(kSliding), 0.07f);
    ASSERT_TRUE(trail->skiding);
    engine::GameObject* first = trail->skid.get();
    ASSERT_NE(first, nullptr);
    engine::Ref<engine::GameObject> firstRef = first;
    EXPECT_EQ(first->name, "skid");
    EXPECT_EQ(first->transform()->parent(), trail->transform());
    EXPECT_EQ(ChildrenNamed("skid"), 1);
    ASSERT_TRUE(trail->road) << "the road is tagged \"Road\": the road effect comes too";

    // Still sliding: the trail is let go and dragged to the wheel.
    Slide(kSliding);
    EXPECT_EQ(first->transform()->parent(), nullptr);
    EXPECT_LT((first->transform()->position() - trail->transform()->position()).magnitude(), 1e-3f);
    EXPECT_EQ(trail->road->transform()->parent(), nullptr);

    // Between the thresholds nothing moves and nothing ends.
    Vector3 left = first->transform()->position();
    bike->transform()->SetPosition(bike->transform()->position() + Vector3{0, 0, 2});
    float mid = Slide(kBetween);
    ASSERT_GT(mid, 0.01f);
    ASSERT_LE(mid, 0.07f);
    EXPECT_TRUE(trail->skiding);
    EXPECT_EQ(first->transform()->position(), left);

    // At the off threshold the slide ends; the next one makes new objects and leaves the old.
    ASSERT_LE(Slide(0.0f), 0.01f);
    EXPECT_FALSE(trail->skiding);
    ASSERT_GT(Slide(kSliding), 0.07f);
    EXPECT_TRUE(trail->skiding);
    EXPECT_NE(trail->skid.get(), first);
    EXPECT_EQ(trail->skid->transform()->parent(), trail->transform());
    // The first trail is left where it was, not destroyed.
    ASSERT_TRUE(firstRef);
    EXPECT_EQ(firstRef->transform()->parent(), nullptr);
    EXPECT_EQ(firstRef->transform()->position(), left);
}

TEST_F(SkidTrail, AnEndedSlideLeavesItsObjectsForTheirLifetimeAndSlidesDoNotPileUp) {
    // Both wheels slide, so both wheels' trails are counted.
    for (auto* wheel : {bike->frontWheelCollider.get(), bike->rearWheelCollider.get()})
        wheel->GetComponent<SkidMarks>()->trailLifetime = 0.5f;  // 25 frames
    PlaceAt(TestTrackGeometry().start);
    const size_t before = world.scene().objectCount();

    ASSERT_GT(Slide(kSliding), 0.07f);
    Slide(kSliding);
    engine::Ref<engine::GameObject> skid = trail->skid, road = trail->road;
    ASSERT_TRUE(skid && road);
    ASSERT_LE(Slide(0.0f), 0.01f);
    ASSERT_FALSE(trail->skiding);
    Vector3 left = skid->transform()->position();
    world.Frames(20);
    ASSERT_TRUE(skid && road) << "still fading where the slide left them";
    EXPECT_EQ(skid->transform()->position(), left);
    world.Frames(10);
    EXPECT_FALSE(skid) << "the trail is removed once its lifetime is over";
    EXPECT_FALSE(road) << "and the road effect with it";

    // Many short slides, the first ending in the frame after it began (its trail still under the
    // wheel): every object goes in the end, so a long race stays flat.
    for (int i = 0; i < 40; ++i) {
        ASSERT_GT(Slide(kSliding), 0.07f) << i;
        if (i % 2) Slide(kSliding);
        ASSERT_LE(Slide(0.0f), 0.01f) << i;
    }
    EXPECT_GT(world.scene().objectCount(), before) << "recent slides' trails are still shown";
    world.Frames(30);
    EXPECT_EQ(world.scene().objectCount(), before);
}

TEST_F(SkidTrail, ASlideThatStartsOffTheRoadMakesNoRoadEffect) {
    // A slide on the road first, so a stale road effect would show.
    PlaceAt(TestTrackGeometry().start);
    Slide(kSliding);
    ASSERT_TRUE(trail->road);
    Slide(0.0f);
    ASSERT_FALSE(trail->skiding);
    PlaceAt(TestTrackGeometry().offRoadStart);
    for (int i = 0; i < 5; ++i) {
        ASSERT_GT(Slide(kSliding), 0.07f);
        EXPECT_FALSE(trail->road) << "frame " << i;
        EXPECT_TRUE(trail->skid);
    }
}

TEST_F(SkidTrail, DebugWritesTheSlipToTheLog) {
    engine::LogCapture log;
    trail->debug = true;
    PlaceAt(TestTrackGeometry().start);
    Slide(kSliding);
    ASSERT_FALSE(log.entries().empty());
    EXPECT_EQ(log.entries().back().level, engine::LogLevel::Info);
    EXPECT_GT(std::stof(log.entries().back().text), 0.07f);
}

}  // namespace
