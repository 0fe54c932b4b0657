// A replay as the player sees it, drawn by the real renderer: the trackside camera stands within
// about 60 m of the player's bike, and the bike is in the picture. Under Xvfb, or SDL's offscreen
// driver; skipped without GL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "camera/CameraManager.h"
#include "camera/CinematicCamera.h"
#include "game/RaceSimulation.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/store/Preferences.h"
#include "race/RaceManager.h"
#include "replay/ReplayManager.h"
#include "support/HiddenWindow.h"

namespace {

using engine::Vector3;

TEST(ReplayPicture, TheTracksideCameraShowsThePlayersBike) {
    engine::Input::Reset();
    engine::Preferences::DeleteAll();
    engine::Time::SetTimeScale(1);
    engine::Random::InitState(11);
    // Until the window opens the frames keep the fixed delta, so the race records at full speed.
    engine::Engine eng({.headless = false, .headlessDelta = 0.02f});
    game::RaceSimSettings settings;
    settings.racers = 3;
    settings.laps = 1;
    settings.timeLimit = 22;  // the countdown and some racing
    std::string error;
    ASSERT_TRUE(game::RaceSimulation::SetUp(eng, settings, error)) << error;
    RaceManager::instance->enableReplay = true;
    game::RaceSimulation::Run(eng, settings);
    ReplayManager* replay = ReplayManager::instance.get();
    ASSERT_NE(replay, nullptr);
    replay->StopRecording();
    ASSERT_GT(replay->TotalFrames, 500);

    engine::RenderService* render =
        testing_support::AddHiddenWindow(eng, testing_support::HiddenWindowSettings(960, 540));
    if (!render) GTEST_SKIP() << "no OpenGL window on this machine";

    replay->ViewReplay();
    replay->CurrentFrame = 400;  // well into the race, out on the track
    eng.RunFrames(30);
    replay->PauseReplay();
    auto* director = Vorn::CameraManager::instance.get();
    engine::Camera* camera = director->cinematicCamera.get();
    ASSERT_TRUE(camera->enabled());
    auto* cinematic = camera->GetComponent<CinematicCamera>();
    engine::GameObject* bike = eng.scene().FindWithTag("Player");
    ASSERT_NE(bike, nullptr);
    eng.RunFrames(3);
    cinematic->SetEnabled(false);  // the view holds still for the two pictures
    eng.RunFrames(1);

    const Vector3 at = bike->transform()->position();
    const float distance = Vector3::Distance(camera->transform()->position(), at);
    EXPECT_LT(distance, 60) << "a trackside camera within about 60 m";
    const Vector3 screen = camera->WorldToScreenPoint(at + Vector3(0, 0.6f, 0));
    ASSERT_GT(screen.z, 0) << "the bike is in front of the camera";
    engine::FrameImage with = render->ReadFrame();
    ASSERT_FALSE(with.empty());
    const int cx = static_cast<int>(screen.x * with.width / camera->targetWidth());
    const int cy = with.height - 1 - static_cast<int>(screen.y * with.height / camera->targetHeight());
    ASSERT_TRUE(cx > 0 && cx < with.width && cy > 0 && cy < with.height) << cx << "," << cy;

    // The same picture without the bike: what changes around its place is the bike.
    std::vector<engine::Renderer*> parts = bike->GetComponentsInChildren<engine::Renderer>();
    for (engine::Renderer* r : parts) r->SetEnabled(false);
    eng.RunFrames(1);
    engine::FrameImage without = render->ReadFrame();
    for (engine::Renderer* r : parts) r->SetEnabled(true);
    if (const char* dir = std::getenv("LEANLINE_RENDER_SHOTS"))
        engine::WritePng(std::string(dir) + "/replay.png", with);
    const int box = static_cast<int>(with.height * 0.12f);
    int changed = 0;
    for (int y = cy - box; y <= cy + box; ++y)
        for (int x = cx - box; x <= cx + box; ++x) {
            engine::Color32 a = with.At(x, y), b = without.At(x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
        }
    EXPECT_GT(changed, 40) << "the bike shows at " << cx << "," << cy << " from " << distance << " m";
    engine::Time::SetTimeScale(1);
    engine::Preferences::DeleteAll();
}

}  // namespace
