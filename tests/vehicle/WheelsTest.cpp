/*
 * Checks how a wheel picks its surface and what it then does with particles, skid sound and skid
 * marks. The first test asks a lone wheel for the terrain layer under a point. The WheelSurfaces
 * tests use the bike on the test track: PlaceAt sets it on grass or asphalt, the wheel takes over
 * that surface's settings as frames run, and Drive or the throttle then produces the speed or slip
 * to react to. The last test builds a bike with no surface list, where the wheels must do nothing
 * visible or audible.
 */
#include "vehicle/Wheels.h"

#include <gtest/gtest.h>

#include "platform/audio/SoundSynth.h"
#include "vehicle/BikeBuilder.h"
#include "vehicle/MotorbikeRig.h"
#include "vehicle/TrackRig.h"

using engine::Vector3;

namespace {

// Three layers over four 10 m cells along x, starting at x = 10.
struct MixCase {
    float x;
    std::vector<float> weights;  // of the cell under x
    // Index of the layer expected to win, which is 0 when no layer has any weight.
    int strongest;
};

TEST(WheelTerrain, StrongestLayerWinsAndTiesGoToTheLowerIndex) {
    testing_support::HeadlessWorld world;
    const std::vector<MixCase> cases = {
        {15, {0.4f, 0.4f, 0.2f}, 0},  // tie between 0 and 1
        {25, {0.2f, 0.4f, 0.4f}, 1},  // tie between 1 and 2
        {35, {0, 0, 0}, 0},           // nothing painted
        {45, {0, 0.1f, 0.9f}, 2},
    };
    auto data = std::make_shared<engine::TerrainData>();
    data->SetSize({40, 10, 10});
    std::vector<engine::TerrainLayer> layers(3);
    for (int i = 0; i < 3; ++i) layers[static_cast<size_t>(i)].name = "L" + std::to_string(i);
    data->SetTerrainLayers(layers);
    data->SetAlphamapResolution(4, 1);
    // Reading the block first gives one of the right shape; its twelve weights are then all
    // overwritten before it is written back.
    engine::AlphamapBlock block = data->GetAlphamaps(0, 0, 4, 1);
    for (int cell = 0; cell < 4; ++cell)
        for (int l = 0; l < 3; ++l)
            block.at(cell, 0, l) = cases[static_cast<size_t>(cell)].weights[static_cast<size_t>(l)];
    data->SetAlphamaps(0, 0, block);
    engine::GameObject* ground = world.Create("Terrain");
    // The offset matters: x = 15 is 5 m into the terrain and so in cell 0. A lookup that forgot to
    // subtract the origin would land in cell 1 and report layer 1.
    ground->transform()->SetPosition({10, 0, 20});
    ground->AddComponent<engine::Terrain>()->terrainData = data;
    auto* wheel = world.Create("Wheel")->AddComponent<Wheels>();
    for (const MixCase& c : cases) {
        Vector3 at{c.x, 0, 25};
        EXPECT_EQ(wheel->GetTextureMix(at), c.weights) << c.x;
        EXPECT_EQ(wheel->GetTerrainTexture(at), c.strongest) << c.x;
    }
    // Points off the map read its nearest edge cell instead of outside it.
    EXPECT_EQ(wheel->GetTerrainTexture({-100, 0, 25}), 0);
    // x = 500 falls back to cell 3, where layer 2 is strongest with 0.9.
    EXPECT_EQ(wheel->GetTerrainTexture({500, 0, 25}), 2);
    // The test never sets this field, so the wheel has found the terrain by itself.
    EXPECT_EQ(wheel->terrainData, data);
}

class WheelSurfaces : public TrackRig {
  protected:
    Wheels* Rear() { return bike->rearWheelCollider->GetComponent<Wheels>(); }
    Wheels* Front() { return bike->frontWheelCollider->GetComponent<Wheels>(); }
    // Counts 0 while the wheel has no emitter chosen, so callers need no null check of their own.
    int ParticlesOf(Wheels* w) { return w->particleToEmit ? w->particleToEmit->particleCount() : 0; }
};

TEST_F(WheelSurfaces, SharedParticleTemplatesGiveOneChildPerWheel) {
    // Three surfaces use two templates, so creating a child per surface would leave three under
    // the wheel and a count of 2 for one of them.
    for (Wheels* w : {Front(), Rear()}) {
        // Grass and hard-pack share the dust; hard-pack and asphalt share the smoke.
        EXPECT_EQ(w->wheelParticleChildren,
                  (std::vector<std::string>{"OffRoadDust(Clone)", "TyreSmoke(Clone)"}));
        int dust = 0, smoke = 0;
        for (auto* child : w->transform()->children()) {
            dust += child->gameObject()->name == "OffRoadDust(Clone)";
            smoke += child->gameObject()->name == "TyreSmoke(Clone)";
            if (auto* ps = child->gameObject()->GetComponent<engine::ParticleSystem>()) {
                // With their own emission off, the systems give out nothing until the wheel asks
                // for it.
                EXPECT_FALSE(ps->emission.enabled);
            }
        }
        EXPECT_EQ(dust, 1);
        EXPECT_EQ(smoke, 1);
        EXPECT_TRUE(w->skidAudioSource);
        EXPECT_TRUE(w->skidAudioSource->loop);
        EXPECT_EQ(w->skidAudioSource->spatialBlend, 1);
    }
}

TEST_F(WheelSurfaces, AnEngineMadeMaterialInstanceStillMatchesItsSurface) {
    // Grass first, so the road's settings are visibly taken over from it.
    PlaceAt(TestTrackGeometry().offRoadStart);
    // Grass leaves this false, so the true found later on the road must have come from the asphalt
    // settings.
    EXPECT_FALSE(Rear()->useSkidmarks);
    // Calling material() swaps in a copy with a suffixed name, so comparing whole names with the
    // surface's material would no longer match.
    RoadCollider()->material();  // the road's own copy: "Asphalt (Instance)"
    PlaceAt(TestTrackGeometry().start);
    Wheels* w = Rear();
    ASSERT_TRUE(w->currentPhysicMaterial);
    EXPECT_EQ(w->currentPhysicMaterial->name, "Asphalt (Instance)");
    // The road is a mesh and not terrain, so no texture is involved and the physics material alone
    // decides the surface.
    EXPECT_EQ(w->currentTexture, nullptr);
    EXPECT_TRUE(w->useSkidmarks);
    ASSERT_TRUE(w->particleToEmit);
    EXPECT_EQ(w->particleToEmit->gameObject()->name, "TyreSmoke(Clone)");
    ASSERT_TRUE(w->skidAudioSource->clip);
    EXPECT_EQ(w->skidAudioSource->clip->name, engine::SoundSynth::TyreSkid()->name);
}

TEST_F(WheelSurfaces, AMaterialNoSurfaceNamesKeepsTheLastSurfacesSettings) {
    PlaceAt(TestTrackGeometry().offRoadStart);
    ASSERT_FALSE(Rear()->useSkidmarks);
    // Swapped while the bike still stands on grass. Were it done after the move, the wheel would
    // already have taken the asphalt settings and there would be no older ones to keep.
    RoadCollider()->sharedMaterial = std::make_shared<engine::PhysicMaterial>("Concrete");
    PlaceAt(TestTrackGeometry().start);
    EXPECT_EQ(Rear()->currentPhysicMaterial->name, "Concrete");
    EXPECT_FALSE(Rear()->useSkidmarks);
    EXPECT_EQ(Rear()->particleToEmit->gameObject()->name, "OffRoadDust(Clone)");
}

TEST_F(WheelSurfaces, OffRoadEmitsAboveFiveMetresPerSecondWithoutAnySlip) {
    PlaceAt(TestTrackGeometry().offRoadStart);
    struct Case {
        float speed;
        bool emits;
    };
    for (Case c : {Case{6, true}, Case{4, false}}) {
        // 60 frames of 0.02 s are 1.2 s. The slip checks below then rule out slip as the reason
        // for any dust.
        Drive({0, 0, c.speed}, 60);  // the wheels take a moment to roll at the ground's speed
        for (Wheels* w : {Front(), Rear()}) {
            EXPECT_LT(std::fabs(w->wheelHit.forwardSlip), bike->forwardSlipLimit) << c.speed;
            EXPECT_LT(std::fabs(w->wheelHit.sidewaysSlip), bike->sidewaySlipLimit) << c.speed;
            ASSERT_TRUE(w->particleToEmit);
            EXPECT_EQ(w->particleToEmit->gameObject()->name, "OffRoadDust(Clone)");
            // Emptied so that the count after the next frame holds nothing left over from the
            // run-up.
            w->particleToEmit->Clear();
            const float volume = w->skidAudioSource->volume();
            Drive({0, 0, c.speed}, 1);
            EXPECT_EQ(ParticlesOf(w) > 0, c.emits) << c.speed;
            // Grass takes no marks, so a strip never opens there.
            EXPECT_EQ(w->lastSkid, -1);
            // One frame without emission lowers the volume by 0.02, a rate of 1 per second at 0.02
            // s a frame, and it stops at 0.
            if (c.emits)
                EXPECT_GE(w->skidAudioSource->volume(), 0.5f);
            else
                EXPECT_NEAR(w->skidAudioSource->volume(), std::max(0.0f, volume - 0.02f), 1e-4f);
        }
    }
}

TEST_F(WheelSurfaces, LeavingTheGroundWhileSkiddingEndsTheStripAndFadesTheSound) {
    Wheels* w = Rear();
    // Spinning the rear wheel on the spot (the body held still) lays marks on the asphalt.
    bike->controllable = true;
    // The rig switches the controls off, so they had to be enabled for the throttle to reach the
    // wheel.
    bike->motorInput = 1;
    bike->brakeInput = 0;
    // Stops at the first mark, or after 60 frames so that a wheel that never slips fails the test
    // instead of hanging it.
    for (int i = 0; i < 60 && w->lastSkid < 0; ++i) Drive({}, 1);
    ASSERT_GE(w->lastSkid, 0) << "no strip opened";
    const float volume = w->skidAudioSource->volume();
    ASSERT_GT(volume, 0.5f);
    // Up in the air.
    bike->motorInput = 0;
    // 3 m is far beyond the suspension's reach, and two frames of falling do not bring the wheel
    // back down before the checks end.
    bike->transform()->SetPosition(bike->transform()->position() + Vector3{0, 3, 0});
    world.Frame();
    EXPECT_FALSE(bike->rearWheelCollider->isGrounded());
    EXPECT_EQ(w->lastSkid, -1);
    EXPECT_NEAR(w->skidAudioSource->volume(), volume - 0.02f, 1e-4f);
    world.Frame();
    EXPECT_NEAR(w->skidAudioSource->volume(), volume - 0.04f, 1e-4f);
}

TEST_F(MotorbikeRig, WithoutASurfaceListTheWheelsStayIdle) {
    MakeBike(true);
    world.Frames(5);
    for (auto& ref : bike->wheelsComponent) {
        Wheels* w = ref.get();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->surfaceManager);
        EXPECT_TRUE(w->wheelParticleChildren.empty());
        // Asks for emission outright, so that staying idle is due to the lacking surface list and
        // not to a lack of slip.
        w->shouldEmit = true;
    }
    world.Frame();
    for (auto& ref : bike->wheelsComponent) {
        EXPECT_FALSE(ref->skidAudioSource && ref->skidAudioSource->isPlaying());
        // Still 0, neither a new slot nor the -1 that ends a strip: the skid code has not touched
        // it.
        EXPECT_EQ(ref->lastSkid, 0);
    }
    // The set-up of each wheel collider still ran for the controller.
    EXPECT_EQ(bike->rearWheelCollider->suspensionSpring.spring, 60000);
    EXPECT_EQ(bike->rearWheelCollider->suspensionSpring.damper, 4500);
    EXPECT_EQ(bike->rearWheelCollider->mass, 150);
    EXPECT_EQ(bike->rearWheelCollider->wheelDampingRate, 1);
}

}  // namespace
