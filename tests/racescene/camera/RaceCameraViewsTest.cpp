// The race cameras on the real circuit with AI riding every bike, the player's included: the chase
// view keeps a clear line to the bike and stays above the ground all the way round, and (with a
// window) a picture of each view is written for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "camera/CameraManager.h"
#include "camera/CameraMounts.h"
#include "camera/PlayerCamera.h"
#include "camera/RacerMarkers.h"
#include "camera/WaypointArrow.h"
#include "game/RaceSimulation.h"
#include "platform/assets/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/Startup.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"
#include "race/RaceManager.h"
#include "support/HiddenWindow.h"
#include "support/TempDir.h"

namespace {

using engine::Vector3;

// Builds the AI-only race with the markers and the bike's mounted views in place.
bool SetUpRace(engine::Engine& eng, int racers, std::string& err) {
    game::RaceSimSettings s;
    s.racers = racers;
    s.laps = 1;
    s.difficulty = "Hard";
    if (!game::RaceSimulation::SetUp(eng, s, err)) return false;
    RaceManager* race = RaceManager::instance.get();
    if (!race) {
        err = "no race manager";
        return false;
    }
    race->racerName = engine::Resources::Load<engine::GameObject>(Vorn::kRacerNameTemplate);
    race->playerPointer = engine::Resources::Load<engine::GameObject>(Vorn::kPlayerPointerTemplate);
    race->opponentPointer = engine::Resources::Load<engine::GameObject>(Vorn::kOpponentPointerTemplate);
    eng.RunFrame();  // racers spawned
    engine::GameObject* player = engine::FindWithTag("Player");
    auto* cam = eng.scene().FindObjectOfType<PlayerCamera>(true);
    if (!player || !cam) {
        err = "no player racer or player camera";
        return false;
    }
    Vorn::AddCameraMounts(*player);
    if (!player->GetComponent<WaypointArrow>()) player->AddComponent<WaypointArrow>();
    cam->target = nullptr;  // looked up again with the mounts in place
    return true;
}

TEST(RaceCameras, ChaseViewKeepsAClearLineAndStaysAboveGroundRoundTheCircuit) {
    engine::Engine eng({.headless = true, .headlessDelta = 1.0f / 60});
    std::string err;
    ASSERT_TRUE(SetUpRace(eng, 4, err)) << err;
    auto* cam = eng.scene().FindObjectOfType<PlayerCamera>(true);
    const uint32_t track = engine::Layers::GetMask({"Track"});
    int checked = 0, blocked = 0, underground = 0;
    float fastest = 0;
    // Frames (1/60 s) fall between physics steps (1/50 s): a camera that followed the bike's stepped
    // pose instead of the drawn one would see its distance to the bike jump by a step's travel.
    float lastGap = -1, worstGapChange = 0;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        eng.RunFrame();
        if (!cam->target || !RaceManager::instance->raceStarted) continue;
        const Vector3 c = cam->transform()->position();
        auto* physics = engine::PhysicsSystem::Of(eng.scene());
        physics->BeginInterpolatedPoses(engine::Time::fixedInterpolation());
        const Vector3 bike = cam->target->transform()->position();
        physics->EndInterpolatedPoses();
        const Vector3 look = bike + Vector3(0, cam->lookAtHeight, 0);
        const float gap = (c - look).magnitude();
        if (lastGap >= 0) worstGapChange = std::max(worstGapChange, std::abs(gap - lastGap));
        lastGap = gap;
        engine::RaycastHit hit;
        const Vector3 d = c - look;
        if (engine::Physics::Raycast(look, d.normalized(), hit, d.magnitude(), track, cam->target.get()))
            ++blocked;
        if (engine::Physics::Raycast(c, Vector3::up(), hit, 50, track))
            ++underground;  // ground seen from below
        if (auto* rb = cam->rigid.get()) fastest = std::max(fastest, rb->velocity().magnitude());
        ++checked;
    }
    ASSERT_GT(checked, 60 * 20);
    EXPECT_GT(fastest, 25.0f) << "the bike got up to speed";
    EXPECT_LT(worstGapChange, 0.1f) << "m per frame between the camera and the bike as drawn";
    EXPECT_EQ(blocked, 0) << "frames with scenery between the bike and the camera";
    EXPECT_EQ(underground, 0) << "frames with the camera below the ground";
}

// Writes a picture of each view when a display is there (xvfb-run); skipped otherwise.
TEST(RaceCameras, PicturesOfEachView) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run for the pictures";
    engine::Engine eng({.headless = false});
    if (!testing_support::AddHiddenWindow(eng, testing_support::HiddenWindowSettings(960, 540)))
        GTEST_SKIP() << "no OpenGL window";
    std::string err;
    ASSERT_TRUE(SetUpRace(eng, 6, err)) << err;
    const char* dirEnv = std::getenv("LEANLINE_CAMERA_PICTURES");
    testing_support::TempDir temp("leanline-camera-views");
    const std::filesystem::path dir = dirEnv ? std::filesystem::path(dirEnv) : temp.path();
    std::filesystem::create_directories(dir);
    auto* director = Vorn::CameraManager::instance.get();
    ASSERT_NE(director, nullptr);
    auto* cam = eng.scene().FindObjectOfType<PlayerCamera>(true);
    auto shoot = [&](const char* name) {
        eng.RunFrame();
        EXPECT_TRUE(engine::SaveScreenshot((dir / name).string())) << name;
    };
    director->ActivateStartingGridCamera();
    shoot("0-starting-grid.png");
    director->ActivatePlayerCamera();  // as the countdown does
    eng.RunSeconds(4 + 6);             // countdown, then racing
    shoot("1-chase.png");
    ASSERT_EQ(cam->fixedCamPosition.size(), 2u);
    cam->SwitchCameras();
    shoot("2-hood.png");
    cam->SwitchCameras();
    shoot("3-first-person.png");
    cam->SwitchCameras();
    eng.RunSeconds(1.5f);
    shoot("4-chase-again.png");
    director->ActivateCinematicCamera();
    eng.RunSeconds(0.5f);
    shoot("5-cinematic.png");
    director->ActivatePlayerCamera();
    EXPECT_EQ(cam->cameraMode, CameraMode::Chase);
}

}  // namespace
