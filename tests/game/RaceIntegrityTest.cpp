// Rides on the shipped track, headless, with scripted input: a player who only holds the throttle
// must end on the run-off or against a barrier, never past one, never under the ground, never ranked
// above a rider who is ahead on the route; barriers hold at top speed at every angle; a racer that
// leaves the world is put back on the route.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "game/RaceTrackScene.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/input/InputScript.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Preferences.h"
#include "progress/RankManager.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"
#include "support/HeadlessWorld.h"
#include "track/TrackCurve.h"
#include "track/TrackDescription.h"
#include "track/TrackMeshes.h"
#include "track/TrackNearest.h"
#include "track/TrackPlan.h"
#include "vehicle/BikeBuilder.h"
#include "vehicle/Motorbike_Controller.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// The shipped track's geometry, worked out the way its scene is built.
struct Geometry {
    // Built in this order, as each part needs the ones before it: the curve from the description,
    // the plan from the curve and the grip, the nearest-point search from the curve, and the
    // barrier offsets from all but the search.
    game::TrackDescription track;
    std::unique_ptr<game::TrackCurve> curve;
    game::TrackPlan plan;
    std::unique_ptr<game::TrackNearest> nearest;
    game::TrackMeshes meshes;

    Geometry() {
        std::string error;
        EXPECT_TRUE(game::LoadTrackDescription(game::DefaultTrackScene(), track, error)) << error;
        curve = std::make_unique<game::TrackCurve>(track, 2.0f);
        plan.Build(*curve, track.grip);
        nearest = std::make_unique<game::TrackNearest>(*curve);
        meshes = game::TrackMeshes::Build(*curve, plan, track);
    }
    // How far the point is past the barrier on its side of the road (negative: inside).
    float PastBarrier(Vector3 p) const {
        // Height is left out of the search, so the result is a distance on the ground plan. It
        // says nothing about a bike that is above or below the road.
        game::NearestOnTrack n = nearest->Find(p.x, p.z, 400);
        // When no road is found, the point counts as hopelessly far past, so a bike flung out of
        // range fails the checks and does not slip through as inside.
        if (n.sample < 0) return 1e9f;
        // Each side has its own barrier distance for every sample of the curve. A point 9 m from
        // the centre line where the barrier stands at 12 m gives -3: three metres inside.
        const auto& offsets = n.side < 0 ? meshes.leftOffset : meshes.rightOffset;
        return n.distance - offsets[static_cast<size_t>(n.sample)];
    }
};

// Built on the first call and then shared by the tests in this process, since working out the
// meshes again for each would be wasted effort. It is const, so no test can change it for another.
const Geometry& Track() {
    static const Geometry g;
    return g;
}

// Loads the real scene for each test and finds the player's bike, body and race in it. Tests may
// point player, bike and body at another vehicle, as the barrier test does.
class ShippedTrack : public ::testing::Test {
  protected:
    // One physics step a frame at the game's own step.
    testing_support::HeadlessWorld world{engine::EngineOptions{true, 0.02f, 0.02f, 0.1f}};
    engine::GameObject* player = nullptr;
    Motorbike_Controller* bike = nullptr;
    engine::Rigidbody* body = nullptr;
    RaceManager* race = nullptr;

    void SetUp() override {
        // Before the scene loads, so that settings stored by an earlier test cannot change the
        // race.
        engine::Preferences::DeleteAll();
        ASSERT_TRUE(world.engine().LoadSceneNow(game::DefaultTrackScene()));
        world.Frame();  // the race spawns its racers when the scene starts
        player = world.scene().FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        bike = player->GetComponent<Motorbike_Controller>();
        body = player->GetComponent<engine::Rigidbody>();
        race = RaceManager::instance.get();
        ASSERT_NE(race, nullptr);
    }
    // Input overrides live in the static feed and outlast the world, so a throttle held by a
    // script would otherwise still be held in the next test.
    void TearDown() override { engine::InputFeed::ClearOverrides(); }

    // Runs frames until the race has started (the countdown is over).
    void UntilGo() {
        // At 50 steps a second this waits 15 s of game time at the most, so a race that fails to
        // start ends in a failure and not in an endless loop.
        for (int i = 0; i < 50 * 15 && !race->raceStarted; ++i) world.Frame();
        ASSERT_TRUE(race->raceStarted);
    }
    float Speed() const { return body->velocity().magnitude(); }
};

TEST_F(ShippedTrack, HoldingOnlyTheThrottleEndsOnTheRunOffNeverPastABarrierOrRankedAheadOfTheLeaders) {
    engine::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("0 Vertical 1\n", "throttle.txt", error)) << error;
    const Geometry& g = Track();
    const float lap = g.curve->length();
    auto racers = world.scene().FindObjectsOfType<Vorn::Statistics>();
    ASSERT_GE(racers.size(), 2u);

    // Each racer's distance along the route, followed frame by frame so that laps add up.
    std::map<const Vorn::Statistics*, float> route, lastAlong;
    // Turns the position along the lap, which jumps back to 0 at the line, into a distance that
    // keeps growing. On a 4000 m lap, going from 3995 to 5 is a step of -3990, which becomes +10;
    // rolling back over the line gives -10. This holds as long as no racer moves more than half a
    // lap in one frame.
    auto follow = [&](const Vorn::Statistics* s) {
        Vector3 p = s->transform()->position();
        float along = g.nearest->Find(p.x, p.z, 400).along;
        auto it = lastAlong.find(s);
        // First sight of this racer. On a 4000 m lap, a grid place at 3990 is counted as -10, so
        // crossing the line for the first time does not look like a lap gained.
        if (it == lastAlong.end()) {
            // The grid stands behind the line: count it as before the start.
            route[s] = along > lap / 2 ? along - lap : along;
        } else {
            float step = along - it->second;
            if (step < -lap / 2) step += lap;
            if (step > lap / 2) step -= lap;
            route[s] += step;
        }
        lastAlong[s] = along;
    };

    float worstPast = -1e9f, lowest = 1e9f, fastest = 0;
    // 70 s of game time, countdown included.
    for (int frame = 0; frame < 50 * 70; ++frame) {
        // Played before the frame, so that the frame reads the input due at its time.
        script.PlayUntil(engine::Time::time());
        world.Frame();
        for (const auto* s : racers) follow(s);
        Vector3 p = player->transform()->position();
        // The extremes are noted before the assertions, which stop the test at the first step that
        // breaks a limit.
        worstPast = std::max(worstPast, g.PastBarrier(p));
        game::NearestOnTrack n = g.nearest->Find(p.x, p.z, 400);
        lowest = std::min(lowest, p.y - n.height);
        fastest = std::max(fastest, Speed());
        ASSERT_LT(g.PastBarrier(p), 0.0f) << "past a barrier at " << engine::Time::time() << " s";
        ASSERT_GT(p.y - n.height, -1.0f) << "under the ground at " << engine::Time::time() << " s";
        // Ranks are compared every 25 steps, twice a second, and only once the race is under way.
        if (frame % 25 != 0 || !race->raceStarted) continue;
        const auto* mine = player->GetComponent<Vorn::Statistics>();
        for (const auto* other : racers) {
            // A rank of 0 or less is no place in the order, so such pairs are left out.
            if (other == mine || other->rank <= 0 || mine->rank <= 0) continue;
            if (mine->rank < other->rank) {
                // A smaller rank is a better place. The player may hold it while up to 25 m behind
                // on the route, a margin for places measured another way than here; beyond that
                // the ranking is wrong.
                ASSERT_GT(route[mine], route[other] - 25)
                    << "ranked " << mine->rank << " ahead of a rider at " << other->rank << " who leads by "
                    << route[other] - route[mine] << " m at " << engine::Time::time() << " s";
            }
        }
    }
    Vector3 p = player->transform()->position();
    game::NearestOnTrack n = g.nearest->Find(p.x, p.z, 400);
    EXPECT_GT(fastest, 40.0f) << "it did ride";
    // Further from the centre line than half the road's width means off the tarmac.
    EXPECT_GT(n.distance, g.track.roadWidth / 2) << "holding the throttle alone kept it on the road";
    // By then the whole field has ridden past it.
    EXPECT_EQ(player->GetComponent<Vorn::Statistics>()->rank, static_cast<int>(racers.size()));
    // Kept in the test report for comparison between runs, not checked. A negative
    // closestToBarrier is the smallest gap that was left.
    RecordProperty("closestToBarrier", std::to_string(worstPast));
    RecordProperty("lowestAboveRoad", std::to_string(lowest));
}

// A bike flung at the barrier beside the start straight, at its top speed with nitro and the
// throttle and nitro held: it must stay on the road's side of the barrier.
struct BarrierHit {
    const char* bike;
    float angle;  // degrees between the bike's heading and the barrier
    // Moves the bike to the IgnoreCollision layer, where the barrier must hold it all the same.
    bool ignoreCollision;
};

class BarrierHits : public ShippedTrack, public ::testing::WithParamInterface<BarrierHit> {};

TEST_P(BarrierHits, TheBarrierHoldsAGlancingHitSlidesAndLosesSpeedAHeadOnHitStops) {
    const BarrierHit hit = GetParam();
    UntilGo();
    // A bike of the kind under test, alone on the straight (the race's riders stay on the grid).
    engine::GameObject* t = engine::Resources::LoadTemplate(std::string("PlayerVehicles/") + hit.bike);
    ASSERT_NE(t, nullptr);
    // Created 50 m down and without gravity, so that it can start up for one frame without
    // touching the road or the other bikes, and without falling. Gravity returns before it is
    // placed.
    player = world.scene().Instantiate(*t, Vector3(0, -50, 0), Quaternion::identity());
    bike = player->GetComponent<Motorbike_Controller>();
    body = player->GetComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    world.Frame();
    body->SetUseGravity(true);
    // Confirms that the template really is the bike named in the row, since the speeds below
    // depend on it.
    ASSERT_EQ(bike->topSpeed, FindBikeVariant(hit.bike)->topSpeed);
    const Geometry& g = Track();
    // On the start straight, turned towards the right-hand barrier, its nose a metre from it: the
    // barrier, not the run-off, takes the speed.
    game::TrackSample at = g.curve->Evaluate(150);
    // Offsets are stored per sample, so the distance along the route is divided by the spacing: at
    // 2 m between samples, 150 m is entry 75.
    const float offset = g.meshes.rightOffset[static_cast<size_t>(std::lround(150 / g.curve->spacing()))];
    const float sine = std::sin(hit.angle * 3.14159265f / 180);
    // The bike's centre sits back from the barrier by one metre plus the part of 0.85 m that
    // points at it. At 90 degrees that is 1.85 m; at 10 degrees, with a sine of 0.174, about 1.15
    // m.
    const float lateral = offset - 1.0f - 0.85f * sine;
    // The way to the barrier along the heading: 1.85 m at 90 degrees, 2.85 m at 30 and about 6.6 m
    // at 10. The sine must not be 0, so a row with angle 0 would not work.
    const float run = (offset - lateral) / sine;
    Vector3 heading =
        Quaternion::AngleAxis(hit.angle, Vector3::up()) * Vector3(at.forward.x, 0, at.forward.z);
    Vector3 start = at.position + at.right * lateral + Vector3(0, 0.3f, 0);
    bike->transform()->SetPositionAndRotation(start, Quaternion::LookRotation(heading.normalized()));
    if (hit.ignoreCollision) RaceManager::ChangeLayer(player->transform(), "IgnoreCollision");
    // Top speed and nitro bonus are in the units shown to the player; dividing by SpeedFactor
    // gives the metres a second that the body needs.
    const float top = (bike->topSpeed + bike->nitroAddedSpeed) / bike->SpeedFactor();
    body->SetVelocity(heading.normalized() * top);
    body->SetAngularVelocity({});
    // The inputs are written straight into the bike, with no script or key involved.
    bike->controllable = true;
    bike->motorInput = 1;
    bike->usingNitro = true;
    bike->nitroCapacity = 1;

    // The -1 marks that no speed has been taken yet. Since slowest begins at the full speed, it
    // can only go down.
    float worstPast = -1e9f, slowest = top, speedAtWall = -1;
    const float reachesWall = run / top;
    // The crash sounds the hit plays, each through a one-shot source at a contact point.
    float loudestCrash = 0;
    // Run after every frame, because a one-shot source may have finished by the end of the ride.
    // Only clips from this bike's own crash list count, so other sounds in the scene cannot pass
    // for a crash.
    auto crashSounding = [&] {
        for (const engine::AudioSource* a : world.scene().FindObjectsOfType<engine::AudioSource>())
            for (const auto& clip : bike->crashSounds)
                if (a->clip == clip && a->isPlaying()) loudestCrash = std::max(loudestCrash, a->volume());
    };
    for (int frame = 0; frame < 50 * 3; ++frame) {
        // Set again for each step, so the engine keeps pushing against the barrier for the whole
        // three seconds and a barrier that gives way slowly is found too.
        bike->motorInput = 1;
        bike->usingNitro = true;
        world.Frame();
        crashSounding();
        Vector3 p = player->transform()->position();
        worstPast = std::max(worstPast, g.PastBarrier(p));
        // The three limits cover the three ways out: through the barrier, down through the road
        // and up over the top.
        ASSERT_LT(g.PastBarrier(p), 0.0f) << "through the barrier after " << frame << " steps";
        ASSERT_GT(p.y - at.position.y, -1.0f) << "under the road after " << frame << " steps";
        ASSERT_LT(p.y - at.position.y, 2.0f) << "climbed the barrier after " << frame << " steps";
        // Speeds are taken from 0.3 s after the moment the bike should touch, when the first blow
        // is over. The first reading becomes speedAtWall and the lowest of them all becomes
        // slowest.
        if (frame * 0.02f > reachesWall + 0.3f) {
            slowest = std::min(slowest, Speed());
            if (speedAtWall < 0) speedAtWall = Speed();
        }
    }
    // Makes sure that a reading was taken, or the comparisons below would be made with -1.
    ASSERT_GE(speedAtWall, 0);
    std::printf(
        "barrier: %s at %.0f degrees%s, %.0f MPH: %.0f MPH 0.3 s after the hit, slowest %.0f MPH, "
        "closest %.2f m inside the barrier\n",
        hit.bike, hit.angle, hit.ignoreCollision ? " (IgnoreCollision)" : "", top * bike->SpeedFactor(),
        speedAtWall * bike->SpeedFactor(), slowest * bike->SpeedFactor(), -worstPast);
    ASSERT_FALSE(bike->crashSounds.empty());
    EXPECT_GT(loudestCrash, 0.9f) << "a hit at this speed sounds at nearly full volume";
    // The rule depends on the angle. At a top speed of 80, a hit at 80 degrees or more must at
    // some time fall below 12; flatter ones must be under 77.6 shortly after the hit; and those up
    // to 10 degrees must also still be above 40.
    if (hit.angle >= 80) {
        EXPECT_LT(slowest, 0.15f * top) << "a head-on hit stops the bike";
    } else {
        EXPECT_LT(speedAtWall, 0.97f * top) << "the barrier's friction costs speed";
        if (hit.angle <= 10) {
            EXPECT_GT(speedAtWall, 0.5f * top) << "a glancing hit slides along";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AnglesAndBikes, BarrierHits,
                         ::testing::Values(BarrierHit{"Strada", 90, false}, BarrierHit{"Strada", 10, false},
                                           BarrierHit{"Strada", 30, false}, BarrierHit{"Strada", 60, false},
                                           BarrierHit{"Falco", 10, false}, BarrierHit{"Falco", 90, false},
                                           BarrierHit{"Terra", 30, false}, BarrierHit{"Strada", 30, true},
                                           BarrierHit{"Falco", 60, true}));

TEST_F(ShippedTrack, ARacerPushedOffTheWorldsEdgeIsPutBackOnTheRoute) {
    // The race must be running before the bike is moved, as leaving the area is tested here as
    // something that happens during a race.
    UntilGo();
    ASSERT_TRUE(race->limitPlayableArea);
    auto* stats = player->GetComponent<Vorn::Statistics>();
    const Geometry& g = Track();
    struct Case {
        const char* what;
        Vector3 where;
    };
    const Case cases[] = {
        {"past the outer boundary", Vector3(race->playableAreaMax.x + 5, 20, 0)},
        {"below the lowest ground", Vector3(0, race->playableAreaMin.y - 5, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew for each case, so that one more respawn is asked for and a second one within
        // the three frames would fail too.
        const int respawns = stats->respawnCount;
        // Speed left from the case before would carry the bike on from the place it is put.
        body->SetVelocity({});
        bike->transform()->SetPosition(c.where);
        world.Frames(3);
        EXPECT_EQ(stats->respawnCount, respawns + 1);
        Vector3 p = player->transform()->position();
        // Back on the route means on the road itself, within half its width of the centre line,
        // and not merely inside the area.
        EXPECT_LT(g.nearest->Find(p.x, p.z, 400).distance, g.track.roadWidth / 2);
        EXPECT_FALSE(race->OutsidePlayableArea(p));
    }
    // The walls at the edge hold a bike riding at them.
    Vector3 edge(race->playableAreaMax.x - 30, 0, (race->playableAreaMin.z + race->playableAreaMax.z) / 2);
    // Stand it on the ground there.
    engine::RaycastHit ground;
    // The height of the ground at this spot is not known, so a ray is cast from 500 m above zero
    // down to 500 m below it. A miss ends the test, as there would be nowhere to stand the bike.
    ASSERT_TRUE(engine::Physics::Raycast(edge + Vector3(0, 500, 0), Vector3::down(), ground, 1000));
    bike->transform()->SetPositionAndRotation(ground.point + Vector3(0, 0.3f, 0),
                                              Quaternion::LookRotation(Vector3::right()));
    // At 60 m/s the 30 m to the edge would take half a second, or 25 steps, so the 50 steps below
    // leave ample time to ride off if nothing held the bike.
    body->SetVelocity(Vector3::right() * 60);
    const int respawns = stats->respawnCount;
    for (int i = 0; i < 50; ++i) {
        world.Frame();
        // Being put back on the route is an accepted outcome too, and after it the bike is no
        // longer at the edge, so there is nothing left to watch.
        if (stats->respawnCount != respawns) break;
        ASSERT_LT(player->transform()->position().x, race->playableAreaMax.x) << "rode off the edge";
    }
}

TEST(InputScriptOnTheCommandLine, ABadLineIsNamedInOneError) {
    testing_support::HeadlessWorld world;
    struct Case {
        const char* text;
        const char* error;  // empty: parses
    };
    // Messages give the file name and the line, counted from 1. The accepted text shows what may
    // appear: comments, empty lines, fractions, negative values and key names in quotes when they
    // contain a space.
    const Case cases[] = {
        {"# a run\n0 Vertical 1\n\n2.5 Horizontal -0.5\n3 \"left shift\" 1\n", ""},
        {"0 Vertical 1\n1 Vertical\n", "run.txt:2: expected TIME NAME VALUE, found 2 words"},
        {"0 Vertical 1\nsoon Vertical 1\n", "run.txt:2: the time 'soon' is not a number of seconds"},
        {"2 Vertical 1\n1 Vertical 0\n", "run.txt:2: the time 1 is earlier than the line before"},
        {"0 Throttle 1\n", "run.txt:1: 'Throttle' is neither an input name nor a key"},
        {"0 Vertical full\n", "run.txt:1: the value 'full' is not a number"},
        {"0 \"left shift 1\n", "run.txt:1: a name in quotes has no closing quote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::InputScript script;
        std::string error;
        bool ok = script.Parse(c.text, "run.txt", error);
        EXPECT_EQ(ok, *c.error == 0);
        if (!ok) {
            EXPECT_EQ(error, c.error);
            // A script with a bad line keeps none of its changes, the good lines before it
            // included, so half a script cannot be played by mistake.
            EXPECT_TRUE(script.changes().empty());
        }
    }
}

TEST(InputScriptOnTheCommandLine, ChangesReachTheInputLayerWhenTheirTimeComes) {
    testing_support::HeadlessWorld world;
    engine::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("0 Vertical 1\n1.5 Vertical -1\n1.5 Jump 1\n2 \"left shift\" 1\n3 Jump 0\n",
                             "run.txt", error))
        << error;
    struct Step {
        float at;
        float vertical;
        bool jump, shift;
    };
    // Changes due exactly at the asked time are included, and both of those at 1.5 arrive
    // together, while at 1.4 neither has. The step at 2.2 picks up the change from 2, so a caller
    // need not hit the exact time.
    const Step steps[] = {{0, 1, false, false},
                          {1.4f, 1, false, false},
                          {1.5f, -1, true, false},
                          {2.2f, -1, true, true},
                          {3, -1, false, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        // Times must rise from step to step, as they do in a running game, and the frame after the
        // call is what makes the change visible to Input.
        script.PlayUntil(s.at);
        world.Frame();
        EXPECT_FLOAT_EQ(engine::Input::GetAxis("Vertical"), s.vertical);
        EXPECT_EQ(engine::Input::GetButton("Jump"), s.jump);
        EXPECT_EQ(engine::Input::GetKey(engine::KeyCode::LeftShift), s.shift);
    }
    // Finished means that the last change has been played, not that the input is back at rest:
    // shift is still held and Vertical is still -1.
    EXPECT_TRUE(script.finished());
    // Lets go of everything the script still holds; the frame after it brings the key up and the
    // axis back to 0.
    script.Stop();
    world.Frame();
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::LeftShift));
    EXPECT_FLOAT_EQ(engine::Input::GetAxis("Vertical"), 0);
}

}  // namespace
