// The race camera director: one camera on at a time, the scene's single audio listener riding on
// it, and the minimap camera on exactly while racing.
#include <gtest/gtest.h>

#include "camera/CameraManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/Camera.h"
#include "race/RaceManager.h"
#include "support/HeadlessWorld.h"

namespace {

struct Director {
    testing_support::HeadlessWorld w;
    engine::Camera* grid = nullptr;
    engine::Camera* player = nullptr;
    engine::Camera* cinematic = nullptr;
    engine::Camera* minimap = nullptr;
    Vorn::CameraManager* director = nullptr;

    explicit Director(bool withCinematic = true, bool withListeners = true) {
        engine::Scene& s = w.scene();
        s.BeginLoad();
        auto camera = [&](const char* name) {
            engine::GameObject* go = s.CreateGameObject(name);
            if (withListeners) go->AddComponent<engine::AudioListener>();
            return go->AddComponent<engine::Camera>();
        };
        grid = camera("Grid");
        player = camera("Player");
        if (withCinematic) cinematic = camera("Cinematic");
        minimap = camera("Minimap");
        director = s.CreateGameObject("Director")->AddComponent<Vorn::CameraManager>();
        director->startingGridCamera = grid;
        director->playerCamera = player;
        director->cinematicCamera = cinematic;
        director->minimapCamera = minimap;
        s.EndLoad();
    }
    engine::AudioListener* OnlyListener() {
        auto all = w.scene().FindObjectsOfType<engine::AudioListener>(true);
        return all.size() == 1 ? all.front() : nullptr;
    }
};

TEST(CameraDirector, OneListenerRidesOnTheActiveCamera) {
    Director d;
    d.w.Frame();  // the cameras' own listeners are gone at the end of the frame
    engine::AudioListener* listener = d.OnlyListener();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->gameObject()->name, "AudioListener");
    EXPECT_EQ(d.director->cameraList.size(), 3u);

    d.player->transform()->SetPosition(engine::Vector3(3, 4, 5));
    d.director->ActivatePlayerCamera();
    EXPECT_TRUE(d.player->enabled());
    EXPECT_FALSE(d.grid->enabled());
    EXPECT_FALSE(d.cinematic->enabled());
    EXPECT_EQ(listener->transform()->parent(), d.player->transform());
    EXPECT_NEAR((listener->transform()->position() - engine::Vector3(3, 4, 5)).magnitude(), 0, 1e-5f);

    d.director->ActivateCinematicCamera();
    EXPECT_TRUE(d.cinematic->enabled());
    EXPECT_FALSE(d.player->enabled());
    EXPECT_EQ(listener->transform()->parent(), d.cinematic->transform());
}

TEST(CameraDirector, AnUnassignedCameraChangesNothing) {
    Director d(/*withCinematic=*/false, /*withListeners=*/false);
    d.director->ActivateStartingGridCamera();
    d.director->ActivateCinematicCamera();
    EXPECT_TRUE(d.grid->enabled());
    EXPECT_FALSE(d.player->enabled());
    EXPECT_EQ(d.director->audioListener->transform()->parent(), d.grid->transform());
    EXPECT_EQ(d.director->cameraList.size(), 2u);
}

TEST(CameraDirector, MinimapOnlyWhileRacing) {
    Director d;
    auto* race = d.w.Create("Race")->AddComponent<RaceManager>();  // no player vehicle: it never counts down
    using RS = RaceManager::RaceState;
    const std::pair<RS, bool> cases[] = {
        {RS::StartingGrid, false}, {RS::Racing, true},    {RS::Paused, false}, {RS::Racing, true},
        {RS::KnockedOut, false},   {RS::Complete, false}, {RS::Replay, false}};
    for (auto [state, on] : cases) {
        race->_raceState = state;
        d.w.Frame();
        EXPECT_EQ(d.minimap->enabled(), on) << engine::EnumName(state);
    }
}

}  // namespace
