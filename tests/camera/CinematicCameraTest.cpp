// The replays' trackside camera and the orbit camera: the nearest point at once (no hysteresis) from
// every point below the parent, the zoom with distance on unscaled time, and the slow circle.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraManager.h"
#include "camera/CinematicCamera.h"
#include "camera/OrbitAroundCamera.h"
#include "platform/render/Camera.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::Vector3;

// A bike, three camera points and a camera that starts at a field of view of 40, the number the
// zoom test counts from. Tests move the bike or change its tag before they run a frame.
struct TracksideWorld {
    // A fixed step of 0.02 s makes one frame a known share of a second, on which the zoom figures
    // below rest.
    testing_support::HeadlessWorld w{engine::EngineOptions{.headless = true, .headlessDelta = 0.02f}};
    engine::GameObject* bike = nullptr;
    engine::GameObject* points = nullptr;
    CinematicCamera* cinematic = nullptr;
    engine::Camera* camera = nullptr;

    TracksideWorld() {
        // The time scale is static and outlives a world, so a 0 set by another test must not carry
        // over.
        engine::Time::SetTimeScale(1);
        bike = w.Create("Bike");
        bike->tag = "Player";
        points = w.Create("Camera Points");
        // Points at z = 0, 100 and 200, two of them deeper in the hierarchy.
        w.Create("P0", points->transform())->transform()->SetPosition(Vector3(10, 5, 0));
        engine::GameObject* group = w.Create("Group", points->transform());
        // The group is moved before P2 is made below it; moved afterwards, it would carry P2
        // along. The group counts as a camera point itself.
        group->transform()->SetPosition(Vector3(10, 5, 100));
        w.Create("P2", group->transform())->transform()->SetPosition(Vector3(10, 5, 200));
        engine::GameObject* cam = w.Create("Cinematic");
        camera = cam->AddComponent<engine::Camera>();
        camera->fieldOfView = 40;
        cinematic = cam->AddComponent<CinematicCamera>();
        cinematic->CameraPositionsParent = points;
    }
    // Gives a readable name when no point is chosen, where following the null would crash the
    // test.
    std::string Chosen() { return cinematic->closestPosition ? cinematic->closestPosition->name : "<none>"; }
};

TEST(CinematicCamera, TakesEveryPointBelowTheParentAndTheNearestAtOnce) {
    TracksideWorld t;
    t.w.Frame();
    ASSERT_EQ(t.cinematic->cameraPositions.size(), 3u) << "any depth, the parent itself left out";
    EXPECT_EQ(t.cinematic->cameraPositions[1]->name, "Group") << "hierarchy order";
    EXPECT_EQ(t.cinematic->target.get(), t.bike) << "found by the tag";
    struct Case {
        float z;
        const char* point;
    };
    // The bike rides on: the camera moves on the moment another point is nearer, and at the halfway
    // mark (equal distances) the earlier point keeps it.
    const Case ride[] = {{0, "P0"},      {49.9f, "P0"}, {50, "P0"},    {50.1f, "Group"},
                         {149, "Group"}, {151, "P2"},   {99, "Group"}, {30, "P0"}};
    // The order matters, as each step starts from the point chosen before. At z 151 P2 is 49 away
    // along z and Group 51, so P2 wins; the ride then turns back to 99 and 30 to show that earlier
    // points are taken again just as promptly.
    for (const Case& c : ride) {
        t.bike->transform()->SetPosition(Vector3(0, 0, c.z));
        t.w.Frame();
        EXPECT_EQ(t.Chosen(), c.point) << "bike at z " << c.z;
        // Compared exactly after a single frame: the camera is put on the point, not eased towards
        // it.
        EXPECT_EQ(t.cinematic->transform()->position(),
                  t.cinematic->closestPosition->transform()->position());
        Vector3 look = (t.bike->transform()->position() - t.cinematic->transform()->position()).normalized();
        // A dot product above 0.9999 means the view is within about 0.8 degrees of the bike.
        EXPECT_GT(Vector3::Dot(t.cinematic->transform()->forward(), look), 0.9999f) << "looks at the bike";
    }
}

TEST(CinematicCamera, FieldOfViewSettlesByDistanceAndKeepsMovingWhilePaused) {
    struct Case {
        float distance;
        float wanted;
    };
    // The wanted values fit 60 - 900 / distance with a floor of 30: 60 - 15 = 45 at 60, 60 - 7.5 =
    // 52.5 at 120, and at 15 the floor holds.
    const Case cases[] = {{15, 30}, {30, 30}, {60, 45}, {120, 52.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(CinematicCamera::WantedFieldOfView(c.distance), c.wanted, 1e-4f);
        // A new world for each distance, so the field of view starts from 40 again.
        TracksideWorld t;
        // The first point sits at (10, 5, 0); the bike goes straight out along x from it.
        t.bike->transform()->SetPosition(Vector3(10 - c.distance, 5, 0));
        engine::Time::SetTimeScale(0);  // a paused replay
        t.w.Frames(1);
        float first = t.camera->fieldOfView;
        // For a wanted 30 the first frame gives 40 - 10 * 0.02 = 39.8, and for 52.5 it gives
        // 40.25.
        EXPECT_NEAR(first, 40 + (c.wanted - 40) * 0.02f, 1e-3f) << "one unscaled frame of the way";
        // Ten seconds are 500 frames. With 2% of the gap closed in each, about 0.00004 of it is
        // left, far inside the tolerance.
        t.w.Seconds(10);
        EXPECT_NEAR(t.camera->fieldOfView, c.wanted, 0.01f);
        engine::Time::SetTimeScale(1);
    }
}

TEST(CinematicCamera, NoTargetOrNoPointsLeavesTheCameraWhereItIs) {
    TracksideWorld t;
    // The tag goes before the first frame, so the search by tag finds no bike although the points
    // are there.
    t.bike->tag = "Untagged";
    t.cinematic->transform()->SetPosition(Vector3(1, 2, 3));
    t.w.Frames(3);
    EXPECT_EQ(t.cinematic->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(t.camera->fieldOfView, 40);
    // The other half of the case: a component with no object and no points returns null for the
    // closest one.
    CinematicCamera bare;
    EXPECT_EQ(bare.GetClosestCameraPosition(), nullptr);
}

TEST(OrbitAroundCamera, CirclesOnUnscaledTimeAtItsDistanceAndHeight) {
    testing_support::HeadlessWorld w{engine::EngineOptions{.headless = true, .headlessDelta = 0.02f}};
    engine::GameObject* bike = w.Create("Bike");
    bike->tag = "Player";
    bike->transform()->SetPosition(Vector3(5, 1, -3));
    auto* orbit = w.Create("Orbit")->AddComponent<OrbitAroundCamera>();
    engine::Time::SetTimeScale(0);
    // 18 s at 5 degrees a second make 90 degrees. The tolerance of 0.2 allows for two frames, each
    // 0.1 degrees.
    w.Seconds(18);  // a quarter circle at 5 degrees a second, paused or not
    engine::Time::SetTimeScale(1);
    EXPECT_NEAR(orbit->x, 90, 0.2f);
    Vector3 offset = orbit->transform()->position() - bike->transform()->position();
    EXPECT_NEAR(offset.y, 1, 1e-3f);
    // The distance of 7 is measured on the ground plane, apart from the height of 1 checked above.
    EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.z * offset.z), 7, 1e-3f);
    EXPECT_NEAR(offset.x, -7, 0.05f) << "heading 90 turns (0, 1, -7) to (-7, 1, 0)";
    Vector3 look = (bike->transform()->position() - orbit->transform()->position()).normalized();
    EXPECT_GT(Vector3::Dot(orbit->transform()->forward(), look), 0.9999f);
}

TEST(ReplayCameraButton, CyclesCinematicOrbitThenThePlayersCamera) {
    testing_support::HeadlessWorld w;
    engine::Scene& s = w.scene();
    s.BeginLoad();  // the director takes its cameras at creation, once the scene is set up
    auto camera = [&](const char* name) { return s.CreateGameObject(name)->AddComponent<engine::Camera>(); };
    engine::Camera* player = camera("Player");
    engine::Camera* cinematic = camera("Cinematic");
    engine::Camera* orbit = camera("Orbit");
    auto* director = s.CreateGameObject("Director")->AddComponent<Vorn::CameraManager>();
    director->playerCamera = player;
    director->cinematicCamera = cinematic;
    director->orbitCamera = orbit;
    s.EndLoad();
    EXPECT_EQ(director->cameraList.size(), 3u);
    // The cycle is entered from the cinematic camera, so that one is switched on first.
    director->ActivateCinematicCamera();
    EXPECT_FALSE(orbit->enabled());
    director->SwicthBetweenReplayCameras();
    EXPECT_TRUE(orbit->enabled());
    EXPECT_FALSE(cinematic->enabled());
    // The audio listener has to follow each switch, or the sound would be heard from a camera that
    // is off.
    EXPECT_EQ(director->audioListener->transform()->parent(), orbit->transform());
    director->SwicthBetweenReplayCameras();
    EXPECT_TRUE(player->enabled());
    EXPECT_FALSE(orbit->enabled());
}

}  // namespace
