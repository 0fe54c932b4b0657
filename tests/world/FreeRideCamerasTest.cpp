// The free-ride cameras in the loaded world: one renders at a time, the camera button steps
// through them, and the lorry park's volume takes over the view while the car is inside it.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/store/Preferences.h"
#include "support/HeadlessWorld.h"
#include "world/CameraManager.h"
#include "world/FreeRideCameras.h"
#include "world/FreeRideScene.h"
#include "world/FreeRideTraffic.h"

namespace {

// Loads the free-ride scene without traffic and checks which camera is enabled after button
// presses and after the car is moved. Both tests read the view through Showing(), which looks at
// the cameras themselves, so it can be compared with the manager's CameraID. The traffic count and
// the preferences outlive a test: the count is saved here before a test changes it, and TearDown
// restores it and empties the store.
const int kTrafficCars = world::FreeRideTraffic::carsOnLoad;

struct FreeRideCamerasTest : ::testing::Test {
    testing_support::HeadlessWorld world;
    CameraManager* cameras = nullptr;
    engine::Transform* car = nullptr;

    void SetUp() override {
        engine::Preferences::DeleteAll();
        // Has to come before LoadScene, since the count decides how many cars the load creates.
        world::FreeRideTraffic::carsOnLoad = 0;
        ASSERT_TRUE(world.LoadScene(world::kFreeRideScene));
        cameras = world.scene().FindObjectOfType<CameraManager>();
        ASSERT_NE(cameras, nullptr);
        car = world.scene().FindWithTag("Player")->transform();
        world.Frames(2);
        // The tests count on five: their wrap-around is written as step % 5.
        ASSERT_EQ(cameras->Cams.size(), 5u);
    }
    void TearDown() override {
        world::FreeRideTraffic::carsOnLoad = kTrafficCars;
        engine::Preferences::DeleteAll();
    }
    // The index of the only camera that renders, or -1 when none or several do.
    int Showing() const {
        int on = -1, count = 0;
        for (size_t i = 0; i < cameras->Cams.size(); ++i)
            if (engine::Camera* c = cameras->Cams[i].get(); c && c->enabled()) {
                on = static_cast<int>(i);
                ++count;
            }
        // None and several both give -1, so a match with an index also proves that the other
        // cameras are off.
        return count == 1 ? on : -1;
    }
    // Jumps the car there, upright and 0.4 above the point, then runs ten frames so that the
    // volume can notice it entering or leaving.
    void MoveCar(engine::Vector3 to) {
        car->SetPositionAndRotation(to + engine::Vector3(0, 0.4f, 0), engine::Quaternion::identity());
        world.Frames(10);
    }
};

TEST_F(FreeRideCamerasTest, TheCameraButtonStepsThroughEveryCameraOneAtATime) {
    for (const auto& cam : cameras->Cams) ASSERT_NE(cam.get(), nullptr) << "every named camera was found";
    EXPECT_EQ(Showing(), 0);
    // Six presses over five cameras: the fifth wraps to 0 and the sixth shows 1, the view the
    // checks below expect to stay.
    for (int step = 1; step <= 6; ++step) {
        cameras->NextCam();
        EXPECT_EQ(Showing(), step % 5);
        EXPECT_EQ(cameras->CameraID, step % 5);
    }
    cameras->ActivateCam(99);
    EXPECT_EQ(Showing(), 1) << "an index outside the list changes nothing";
    cameras->canChangeCamera = false;
    cameras->NextCam();
    EXPECT_EQ(Showing(), 1);
}

TEST_F(FreeRideCamerasTest, TheLorryParkShowsTheTrailerViewWhileTheCarIsInsideAndGivesCameraZeroBack) {
    const world::FreeRideMap map;
    engine::GameObject* checkpoints = world.scene().Find(world::FreeRideMap::kTrailerCheckpointsObject, true);
    ASSERT_NE(checkpoints, nullptr);
    EXPECT_FALSE(checkpoints->activeSelf());
    ASSERT_NE(world.scene().Find("TrailerHelpArrow"), nullptr);
    cameras->NextCam();
    cameras->NextCam();  // the player had chosen the bonnet camera

    MoveCar(map.trailerParking.centre + engine::Vector3(0, 0, 20));
    EXPECT_EQ(Showing(), world::kTrailerCameraIndex);
    EXPECT_FALSE(cameras->canChangeCamera);
    cameras->NextCam();
    EXPECT_EQ(Showing(), world::kTrailerCameraIndex) << "the button waits while inside";
    EXPECT_TRUE(checkpoints->activeSelf());
    EXPECT_EQ(world.scene().Find("TrailerHelpArrow"), nullptr) << "the arrow went on the first entry";

    MoveCar(map.trailerParking.centre + engine::Vector3(0, 0, 80));
    EXPECT_EQ(Showing(), 0) << "out again: camera 0, whatever was chosen before";
    EXPECT_TRUE(cameras->canChangeCamera);
    // Still the 2 from the two presses at the start, although camera 0 renders: the volume changes
    // the view without touching the chosen index.
    EXPECT_EQ(cameras->CameraID, 2);

    MoveCar(map.trailerParking.centre);
    EXPECT_EQ(Showing(), world::kTrailerCameraIndex) << "every entry switches";
}

}  // namespace
