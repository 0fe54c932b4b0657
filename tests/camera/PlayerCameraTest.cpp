// The player camera: where the chase view settles and how it moves after a known motion, looking
// back, keeping out of walls and ground, and stepping through the bike's mounted views.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraManager.h"
#include "camera/CameraMounts.h"
#include "camera/PlayerCamera.h"
#include "control/InputManager.h"
#include "platform/core/Layers.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "replay/ReplayManager.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Compares axis by axis, so `tol` bounds each component and not the length of the error. The
// checks are non-fatal: a miss on x still reports y and z.
void ExpectNear(Vector3 a, Vector3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// A world holding a bike tagged "Player" and one camera object. The camera is never handed the
// bike; its Update finds it, so a frame has to run before anything depends on the target.
struct Rig {
    testing_support::HeadlessWorld w;
    engine::GameObject* bike = nullptr;
    PlayerCamera* cam = nullptr;

    explicit Rig(bool withBody = false, bool withInput = false) {
        // Input is shared static state, so it is cleared here and again in the destructor. A key
        // still held from one test would otherwise act in the next.
        engine::Input::Reset();
        bike = w.Create("Bike");
        bike->tag = "Player";
        if (withBody) {
            auto* rb = bike->AddComponent<engine::Rigidbody>();
            // Nothing in this rig holds the bike up or drives it. Without gravity and drag, a
            // velocity set once stays constant for the whole test.
            rb->SetUseGravity(false);
            rb->SetDrag(0);
            rb->SetAngularDrag(0);
            bike->AddComponent<engine::BoxCollider>()->size = {0.4f, 1, 1.6f};
        }
        engine::GameObject* c = w.Create("PlayerCamera");
        c->AddComponent<engine::Camera>();
        cam = c->AddComponent<PlayerCamera>();
        if (withInput) w.Create("Input")->AddComponent<InputManager>()->autoDetectInputDevice = false;
    }
    ~Rig() { engine::Input::Reset(); }
    engine::Transform* camT() { return cam->transform(); }
    Vector3 LookDirection() { return camT()->forward(); }
    // Where the bike is drawn this frame (between physics steps), which the camera must follow.
    Vector3 DrawnBike() {
        auto* physics = engine::PhysicsSystem::Of(w.scene());
        if (!physics) return bike->transform()->position();
        // The interpolated pose is in the transform only between Begin and End, so the position
        // has to be copied out before End puts the physics pose back.
        physics->BeginInterpolatedPoses(engine::Time::fixedInterpolation());
        Vector3 p = bike->transform()->position();
        physics->EndInterpolatedPoses();
        return p;
    }
};

TEST(ChaseCamera, FirstFrameGrowsFromTheCameraTowardsTheWantedPlace) {
    Rig r;
    r.bike->transform()->SetPosition({0, 0, 10});
    r.w.Frame();                   // Update finds the target, LateUpdate places the camera
    const float t = 5.0f / 60.0f;  // damping 5 x the 1/60 s frame
    // Both values grow from 0 by a factor of 5/60 = 0.0833: 0.417 m back and 0.125 m up. With the
    // bike at z = 10 the camera belongs at (0, 0.125, 9.583).
    EXPECT_NEAR(r.cam->currentDistance, 5 * t, 1e-4f);
    EXPECT_NEAR(r.cam->currentHeight, 1.5f * t, 1e-4f);
    ExpectNear(r.camT()->position(), Vector3(0, 1.5f * t, 10 - 5 * t), 1e-3f, "first frame");
}

TEST(ChaseCamera, SettlesBehindAndAboveLookingAtThePointOverTheBike) {
    struct Case {
        Vector3 at;
        float heading;
    };
    // At heading 90 "back" is -x, so the first case should settle at (5, 1.5, 20). Heading 225
    // makes both x and z count, which shows up a swapped axis or sign.
    const Case cases[] = {{{10, 0, 20}, 90}, {{-3, 4, 7}, 0}, {{0, 2, 0}, 225}};
    for (const Case& c : cases) {
        Rig r;
        r.bike->transform()->SetPositionAndRotation(c.at, Quaternion::Euler(0, c.heading, 0));
        // The turn is the slowest part, closing 2.5/60 of the gap each frame. Over 480 frames that
        // leaves practically nothing of even the 225 degree case.
        r.w.Seconds(8);
        const Vector3 back = Quaternion::Euler(0, c.heading, 0) * Vector3::back();
        ExpectNear(r.camT()->position(), c.at + back * 5 + Vector3(0, 1.5f, 0), 0.02f, "settled place");
        // Measured from where the camera really is, so a small error in its place is not counted
        // again as an error in aim. The aim point is 1 m below the camera and 5 m ahead, about 11
        // degrees down.
        const Vector3 wantLook = (c.at + Vector3(0, 0.5f, 0) - r.camT()->position()).normalized();
        ExpectNear(r.LookDirection(), wantLook, 1e-3f, "looks at 0.5 m over the bike");
    }
}

TEST(ChaseCamera, TurnsTowardsANewHeadingAtTheDampedRate) {
    Rig r;
    // Lets distance and height reach 5 and 1.5 first, so that the turn is the only thing still
    // moving in the measured frame.
    r.w.Seconds(8);
    r.bike->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    r.w.Frame();
    const float angle = 90 * 2.5f / 60.0f;  // LerpAngle by dt x rotationDamping
    EXPECT_NEAR(r.cam->currentRotationAngle, angle, 0.05f);
    // One frame turns the view 3.75 of the 90 degrees, which puts the camera on its 5 m circle at
    // about (-0.33, 1.5, -4.99).
    const Vector3 expected = Vector3(0, 1.5f, 0) - Quaternion::Euler(0, angle, 0) * Vector3::forward() * 5;
    ExpectNear(r.camT()->position(), expected, 0.02f, "one frame after the turn");
}

TEST(ChaseCamera, PullsBackWithSpeedAndStaysWithTheDrawnBike) {
    Rig r(/*withBody=*/true);
    r.bike->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 40});
    r.w.Seconds(4);
    EXPECT_NEAR(r.cam->currentDistance, 7, 0.05f);  // 5 m + 40 m/s x 0.05
    // At 40 m/s the bike covers 0.67 m in a frame. Measuring from the last physics step instead of
    // the drawn pose could miss the 0.05 m tolerance although the picture is steady.
    const Vector3 drawn = r.DrawnBike();
    EXPECT_NEAR(drawn.z - r.camT()->position().z, 7, 0.05f);
}

TEST(ChaseCamera, LooksBackWithBothLookKeysOrWhenRollingBackwards) {
    {
        Rig r(false, /*withInput=*/true);
        engine::InputFeed::Press(engine::KeyCode::Q);
        engine::InputFeed::Press(engine::KeyCode::E);
        r.w.Seconds(6);
        EXPECT_TRUE(r.cam->lookBack);
        EXPECT_GT(r.camT()->position().z, 4.5f) << "in front of the bike, looking back at it";
        engine::InputFeed::Release(engine::KeyCode::Q);
        engine::InputFeed::Release(engine::KeyCode::E);
        r.w.Frame();
        r.w.Frame();
        // At 2.5/60 per frame, two frames turn the view back by about 15 of the 180 degrees,
        // leaving z near 4.8. A snap would already show -5.
        EXPECT_GT(r.camT()->position().z, 4.0f) << "turns back damped, not at once";
        r.w.Seconds(8);
        EXPECT_LT(r.camT()->position().z, -4.9f);
    }
    {
        Rig r(/*withBody=*/true, /*withInput=*/true);
        // The bike still faces +z while it rolls towards -z, and no look key is pressed, so the
        // travel alone must turn the view. It is near z = -18 after 6 s, hence the comparison with
        // the drawn bike below.
        r.bike->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, -3});
        r.w.Seconds(6);
        EXPECT_TRUE(r.cam->lookBack);
        EXPECT_GT(r.camT()->position().z - r.DrawnBike().z, 4.0f)
            << "in front of the bike, looking back along its travel";
    }
}

TEST(ChaseCamera, StaysInFrontOfWallsAndAboveGround) {
    const int track = engine::Layers::NameToLayer("Track");
    // Fatal on purpose: with a negative index the wall and the bank could not be put on the track
    // layer, and the checks below would mean nothing.
    ASSERT_GE(track, 0);
    {
        Rig r;
        engine::GameObject* wall = r.w.Create("Wall");
        wall->layer = track;
        // The wall fills z -4 to -3, between the bike at 0 and the wanted place at -5. It reaches
        // y = 6 and 10 m to either side, so the camera can only come closer.
        wall->transform()->SetPosition({0, 1, -3.5f});
        wall->AddComponent<engine::BoxCollider>()->size = {20, 10, 1};  // front face at z = -3
        r.w.Seconds(6);
        EXPECT_GT(r.camT()->position().z, -3.0f) << "never behind the wall";
        EXPECT_LT(r.camT()->position().z, -2.0f) << "close to it, not jumping onto the bike";
        // Wall gone: eases back out to the full distance.
        engine::DestroyImmediate(wall);
        r.w.Seconds(6);
        EXPECT_NEAR(r.camT()->position().z, -5, 0.05f);
    }
    {
        Rig r;
        engine::GameObject* bank = r.w.Create("Bank");
        bank->layer = track;
        bank->transform()->SetPosition({0, 0.2f, -6.5f});
        // At its usual 1.5 m the camera would be just 0.3 m above this top, so it has to be lifted
        // to about 1.6 while keeping its distance.
        bank->AddComponent<engine::BoxCollider>()->size = {20, 2, 4};  // top at y = 1.2, from z -8.5 to -4.5
        r.w.Seconds(6);
        EXPECT_GE(r.camT()->position().y, 1.2f + 0.39f) << "clear of the ground under the camera";
        EXPECT_NEAR(r.camT()->position().z, -5, 0.05f) << "the line to the bike is clear: full distance";
    }
}

TEST(PlayerCameraViews, SwitchKeyCyclesChaseMountsChaseAndHandsOverInReplays) {
    Rig r(false, true);
    // The mounts go on before the first frame, because that is when the camera finds the bike and
    // collects them.
    Vorn::AddCameraMounts(*r.bike);
    r.w.Frame();
    ASSERT_EQ(r.cam->fixedCamPosition.size(), 2u);
    const CameraMode expected[] = {CameraMode::Fixed, CameraMode::FirstPerson, CameraMode::Chase};
    for (CameraMode want : expected) {
        engine::InputFeed::Press(engine::KeyCode::V);
        r.w.Frame();
        // The key has to be seen up for a frame, or the next Press would be the same key still
        // held and not a new one.
        engine::InputFeed::Release(engine::KeyCode::V);
        r.w.Frame();
        EXPECT_EQ(r.cam->cameraMode, want);
    }
    // -1 stands for no mount, which is the chase view; the mounted views index `fixedCamPosition`.
    EXPECT_EQ(r.cam->index, -1);
    // In a fixed view the camera takes the mount's pose.
    r.cam->SwitchCameras();
    r.w.Frame();
    ExpectNear(r.camT()->position(), r.cam->fixedCamPosition[0]->position(), 1e-4f, "hood mount");

    // During a replay, wrapping round gives the picture to the cinematic camera.
    auto* cinematic = r.w.Create("Cinematic")->AddComponent<engine::Camera>();
    auto* director = r.w.Create("Director")->AddComponent<Vorn::CameraManager>();
    director->playerCamera = r.cam->GetComponent<engine::Camera>();
    director->cinematicCamera = cinematic;
    // The two calls take no cameras as arguments, so both fields must be set before them.
    director->AddCamerasToCameraList();
    director->ActivatePlayerCamera();
    auto* replay = r.w.Create("Replay")->AddComponent<ReplayManager>();
    replay->replayState = ReplayManager::ReplayState::Playing;
    r.w.Frame();
    director->SwicthBetweenReplayCameras();  // first person
    EXPECT_TRUE(director->playerCamera->enabled());
    director->SwicthBetweenReplayCameras();  // wraps: cinematic
    EXPECT_TRUE(cinematic->enabled());
    EXPECT_FALSE(director->playerCamera->enabled());
    // The player camera is already back in chase while the cinematic one has the picture, so the
    // next switch returns to chase and not to a mount.
    EXPECT_EQ(r.cam->cameraMode, CameraMode::Chase);
    director->SwicthBetweenReplayCameras();  // back to the player camera, chase view
    EXPECT_TRUE(director->playerCamera->enabled());
}

TEST(PlayerCameraViews, ABikeWithoutMountsStaysInChase) {
    Rig r;
    r.w.Frame();
    // Three switches are a full round for a bike with two mounts; with none, each has to land on
    // chase again.
    for (int i = 0; i < 3; ++i) {
        r.cam->SwitchCameras();
        EXPECT_EQ(r.cam->cameraMode, CameraMode::Chase);
        EXPECT_EQ(r.cam->index, -1);
    }
}

TEST(PlayerCameraViews, FirstPersonOffsetsStopAtTheLimitsAndSnapBack) {
    Rig r(false, true);
    Vorn::AddCameraMounts(*r.bike);
    r.w.Frame();
    r.cam->SwitchCameras();
    r.cam->SwitchCameras();
    ASSERT_EQ(r.cam->cameraMode, CameraMode::FirstPerson);
    // The overridden axes stay deflected until they are cleared, like a mouse that keeps moving.
    // Mouse Y runs against the offset: -1 drives y up to 30, and 1 drives it down to -20.
    engine::InputFeed::OverrideAxis("Mouse X", 1);
    engine::InputFeed::OverrideAxis("Mouse Y", -1);
    r.w.Seconds(2);
    EXPECT_FLOAT_EQ(r.cam->x, 60);
    EXPECT_FLOAT_EQ(r.cam->y, 30);
    engine::InputFeed::OverrideAxis("Mouse X", -1);
    engine::InputFeed::OverrideAxis("Mouse Y", 1);
    // Longer than the first push, since x now has to cross the whole range from 60 to -60. The
    // clamp lands on the limits exactly, which allows the exact comparisons.
    r.w.Seconds(3);
    EXPECT_FLOAT_EQ(r.cam->x, -60);
    EXPECT_FLOAT_EQ(r.cam->y, -20);
    engine::InputFeed::ClearOverrides();
    r.w.Seconds(0.9f);
    EXPECT_FLOAT_EQ(r.cam->x, -60) << "holds for a second after the input rests";
    // This uses up the last 0.1 s of the hold and leaves about 2.9 s for easing back. The return
    // is damped, so it is checked to half a degree and not for exactly 0.
    r.w.Seconds(3);
    EXPECT_NEAR(r.cam->x, 0, 0.5f);
    EXPECT_NEAR(r.cam->y, 0, 0.5f);
}

TEST(PlayerCameraViews, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, want;
    };
    // One turn is added below -360 or taken off above 360, then the result is clamped: 370 becomes
    // 10, while 100 is not wrapped and stops at 60. -720 becomes only -360 and so ends at -60;
    // full wrapping would give 0.
    const Case cases[] = {{-370, -60, 60, -10}, {370, -60, 60, 10}, {100, -60, 60, 60},
                          {-25, -20, 30, -20},  {15, -20, 30, 15},  {-720, -60, 60, -60}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(PlayerCamera::ClampAngle(c.angle, c.min, c.max), c.want) << c.angle;
}

}  // namespace
