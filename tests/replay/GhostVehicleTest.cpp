// The time-trial ghost: recording the lap, caching the best one, and a see-through copy that plays
// it back once and then leaves.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"
#include "replay/GhostVehicle.h"
#include "support/HeadlessWorld.h"

namespace {

// A world with one player bike whose GhostVehicle records it. The "Body" child is created first
// because the tests reach it, on the bike and on its copies, as GetChild(0).
struct GhostWorld {
    testing_support::HeadlessWorld w;
    RaceManager* race = nullptr;
    engine::GameObject* bike = nullptr;
    GhostVehicle* ghost = nullptr;

    GhostWorld() {
        race = w.Create("Race")->AddComponent<RaceManager>();  // no player vehicle: it never counts down
        bike = w.Create("PlayerBike");
        bike->tag = "Player";
        w.Create("Body", bike->transform());
        bike->AddComponent<Vorn::Statistics>();
        ghost = bike->AddComponent<GhostVehicle>();
    }
    // Drives the bike along +z at 10 m/s for `seconds`, recording.
    void Drive(float seconds) {
        ghost->record = true;
        // Rounds to the nearest frame at 60 frames a second, so float error cannot drop one: 0.5 s
        // gives 30 frames, and 0.61 s gives 37.
        int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            bike->transform()->Translate(engine::Vector3(0, 0, 10.0f / 60.0f), engine::Space::World);
            w.Frame();
        }
    }
};

TEST(GhostVehicle, RecordsOneFramePerPhysicsStepOnlyWhenAsked) {
    GhostWorld g;
    g.w.Seconds(0.5f);
    EXPECT_TRUE(g.ghost->vehicleState.empty());
    g.Drive(1.0f);
    // The 60 rendered frames cover one second, which holds 50 physics steps of 0.02 s. One step of
    // slack covers where the two rates happen to meet.
    EXPECT_NEAR(static_cast<int>(g.ghost->vehicleState.size()), 50, 1);
    EXPECT_LT(g.ghost->vehicleState.front().Position.z, g.ghost->vehicleState.back().Position.z);
}

TEST(GhostVehicle, CacheKeepsTheBestLapAcrossAClear) {
    GhostWorld g;
    g.Drive(0.5f);
    size_t lap1 = g.ghost->vehicleState.size();
    // The lap has to be cached before the clear, which empties the live recording but must leave
    // the cached one alone.
    g.ghost->CacheValues();
    g.ghost->ClearValues();
    EXPECT_TRUE(g.ghost->vehicleState.empty());
    g.Drive(1.0f);  // a slower lap: put the best one back
    g.ghost->UseCachedValues();
    EXPECT_EQ(g.ghost->vehicleState.size(), lap1);
    // Needs no game object, since only the frame list matters here. With an empty cache, restoring
    // must not replace the three frames by nothing.
    GhostVehicle empty;
    empty.vehicleState.resize(3);
    empty.UseCachedValues();  // nothing cached: the recording stays
    EXPECT_EQ(empty.vehicleState.size(), 3u);
}

TEST(GhostVehicle, TheCopyPlaysTheLapOnceWithoutCollisionsOrStatistics) {
    GhostWorld g;
    g.Drive(1.0f);
    // Taken by value, because the recording is cleared below while its positions are still needed
    // to check the playback.
    const std::vector<VehicleState> lap = g.ghost->vehicleState;
    const int n = static_cast<int>(lap.size());
    g.ghost->CacheValues();
    g.race->CreateGhostVehicle(g.bike);
    // Clearing the source after the copy was made shows that the copy owns its frames. Recording
    // goes off too, so that the seconds run below do not fill the list again.
    g.ghost->ClearValues();
    g.ghost->record = false;

    engine::GameObject* copy = g.race->activeGhostCar.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Ghost");
    EXPECT_EQ(copy->tag, "Untagged");
    EXPECT_EQ(copy->GetComponent<Vorn::Statistics>(), nullptr);
    EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->layer,
              engine::Layers::NameToLayer("IgnoreCollision"));
    EXPECT_EQ(g.bike->transform()->GetChild(0)->gameObject()->layer,
              0);  // the player's own bike is untouched
    auto* copyGhost = copy->GetComponent<GhostVehicle>();
    ASSERT_NE(copyGhost, nullptr);
    EXPECT_TRUE(copyGhost->play);
    EXPECT_FALSE(copyGhost->record);
    EXPECT_EQ(static_cast<int>(copyGhost->vehicleState.size()), n);  // its own copy of the frames
    EXPECT_TRUE(g.ghost->vehicleState.empty());

    // The handle turns false once the object is destroyed, which the raw pointer cannot show.
    // After the lap has run out, copy must not be dereferenced.
    engine::Ref<engine::GameObject> ref(copy);
    g.w.Seconds(0.5f);
    ASSERT_TRUE(ref);
    // The expected place is looked up by the copy's own CurrentFrame, so the check does not depend
    // on exactly how many steps half a second gave.
    EXPECT_NEAR(copy->transform()->position().z, lap[static_cast<size_t>(copyGhost->CurrentFrame)].Position.z,
                1e-4f);
    // Runs a whole lap's length on top of the half second already played, so even the last frame
    // is behind it: 50 frames would take 1 s.
    g.w.Seconds(static_cast<float>(n) * 0.02f);
    EXPECT_FALSE(ref);  // gone once its frames ran out

    // A new lap's ghost replaces the old one.
    g.ghost->UseCachedValues();
    g.race->CreateGhostVehicle(g.bike);
    // Both handles are taken before the next frame, which gives the destruction of the replaced
    // ghost time to take effect.
    engine::Ref<engine::GameObject> first(g.race->activeGhostCar.get());
    g.race->CreateGhostVehicle(g.bike);
    engine::Ref<engine::GameObject> second(g.race->activeGhostCar.get());
    g.w.Frame();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
}

// Laps of 62, 60 and 61 (tenths of the real thing): after each lap end the ghost replays the best lap
// so far, and leans as that lap leaned.
TEST(GhostVehicle, LapEndsKeepTheBestLapAndItsLean) {
    GhostWorld g;
    engine::Transform* chassis = g.w.Create("chassis", g.bike->transform())->transform();
    g.ghost->motorbikeChassis = chassis;
    auto* stats = g.bike->GetComponent<Vorn::Statistics>();
    struct Lap {
        float seconds;
        float lean;  // degrees the chassis leans all lap
        bool firstLap, beatLastLap;
        int replays;  // which lap the ghost replays afterwards
    };
    // The first lap is kept because there is nothing to beat, and the second because it is faster.
    // The third beats neither, so the second, at index 1, is replayed again.
    const Lap laps[] = {
        {0.62f, 10, true, false, 0}, {0.60f, 20, false, true, 1}, {0.61f, 30, false, false, 1}};
    std::vector<size_t> frames;
    for (const Lap& lap : laps) {
        // Set before driving so that every recorded frame of the lap carries the same lean. Laps
        // of 37, 36 and 37 rendered frames can record nearly equal counts, so the lean of 10, 20
        // or 30 degrees is what tells them apart.
        chassis->SetLocalRotation(engine::Quaternion::Euler(0, 0, lap.lean));
        g.Drive(lap.seconds);
        // The size is read before the lap end is handled, because that empties the recording.
        frames.push_back(g.ghost->vehicleState.size());
        stats->GhostVehicleLogic(lap.firstLap, lap.beatLastLap);
        EXPECT_TRUE(g.ghost->vehicleState.empty()) << "the recording starts afresh";

        engine::GameObject* copy = g.race->activeGhostCar.get();
        ASSERT_NE(copy, nullptr);
        auto* played = copy->GetComponent<GhostVehicle>();
        EXPECT_EQ(played->vehicleState.size(), frames[static_cast<size_t>(lap.replays)]);
        // Keeps the short playback below from adding frames to the next lap. Drive switches
        // recording on again.
        g.ghost->record = false;
        // Gives the copy a few physics steps to put its recorded lean on its own chassis.
        g.w.Seconds(0.1f);
        engine::Transform* copyChassis = played->motorbikeChassis.get();
        ASSERT_NE(copyChassis, nullptr);
        EXPECT_NEAR(copyChassis->localEulerAngles().z, laps[lap.replays].lean, 0.5f)
            << "after the lap of " << lap.seconds;
    }
}

TEST(GhostVehicle, WithGhostsOffLapEndsLeaveTheRecordingAlone) {
    GhostWorld g;
    g.race->enableGhostVehicle = false;
    g.Drive(0.3f);
    const size_t recorded = g.ghost->vehicleState.size();
    // Even a first lap, which would otherwise be kept and replayed, must neither spawn a copy nor
    // clear the frames.
    g.bike->GetComponent<Vorn::Statistics>()->GhostVehicleLogic(true, false);
    EXPECT_FALSE(g.race->activeGhostCar);
    EXPECT_EQ(g.ghost->vehicleState.size(), recorded);
}

TEST(GhostVehicle, SeeThroughMaterialsLeaveTheBikeAlone) {
    struct Case {
        bool useGhostMaterial;
        bool ownShader;
    };
    // The cases in turn: the fallback shader, a shader set on the race manager, and one complete
    // ghost material that takes the place of the bike's own.
    for (Case c : {Case{false, false}, Case{false, true}, Case{true, false}}) {
        GhostWorld g;
        auto paint = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
        paint->SetColor(engine::Color(1, 0, 0, 1));
        auto* renderer = g.bike->transform()->GetChild(0)->gameObject()->AddComponent<engine::MeshRenderer>();
        // The same material fills both slots, so a copy that changed only the first slot would
        // fail the loop below.
        renderer->sharedMaterials = {paint, paint};
        auto ghostMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Transparent/Diffuse"));
        auto ownShader = engine::Shader::Find("Unlit/Transparent");
        g.race->useGhostMaterial = c.useGhostMaterial;
        g.race->ghostMaterial = ghostMaterial;
        if (c.ownShader) g.race->ghostShader = ownShader;
        g.race->CreateGhostVehicle(g.bike);
        auto* copyRenderer = g.race->activeGhostCar->GetComponentInChildren<engine::MeshRenderer>();
        ASSERT_NE(copyRenderer, nullptr);
        ASSERT_EQ(copyRenderer->sharedMaterials.size(), 2u);
        for (const auto& m : copyRenderer->sharedMaterials) {
            if (c.useGhostMaterial) {
                EXPECT_EQ(m, ghostMaterial);
                continue;
            }
            // The copy has to get new materials: fading the shared one in place would fade the
            // player's bike as well. The red is carried over and only the alpha drops, to 0.3.
            EXPECT_NE(m, paint);
            EXPECT_EQ(m->shader(), c.ownShader ? ownShader : engine::Shader::Find("Transparent/Diffuse"));
            EXPECT_FLOAT_EQ(m->color().a, 0.3f);
            EXPECT_FLOAT_EQ(m->color().r, 1.0f);
        }
        EXPECT_FLOAT_EQ(paint->color().a, 1.0f);  // the player's bike keeps its look
        EXPECT_EQ(renderer->sharedMaterials[0], paint);
    }
}

}  // namespace
