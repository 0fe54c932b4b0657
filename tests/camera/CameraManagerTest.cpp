// The race camera director: one camera on at a time, the scene's single audio listener riding on
// it, the minimap camera on exactly while racing, and the switches it makes on the race's events.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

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

// The director hears the race manager's events: the grid, the start (a resume from a pause is no
// start), the automatic replay. Nothing else switches a camera.
TEST(CameraDirector, SwitchesOnTheRacesEventsAndKeepsTheViewThroughAPause) {
    Director d;
    auto* race = d.w.Create("Race")->AddComponent<RaceManager>();  // no player vehicle: it never counts down
    d.w.Frame();  // the director, awake before the race manager was made, joins it as it starts
    ASSERT_EQ(race->events.listenerCount(), 1u);
    using RS = RaceManager::RaceState;
    auto state = [&](RS from, RS to) {
        return
            [=] { race->events.Raise(RaceEvent::StateChange(static_cast<int>(from), static_cast<int>(to))); };
    };
    auto raise = [&](const RaceEvent& e) { return [=] { race->events.Raise(e); }; };
    struct Step {
        const char* what;
        std::function<void()> act;
        engine::Camera* on;
    };
    const std::vector<Step> steps = {
        {"the racers on the grid", raise(RaceEvent::Of(RaceEvent::Kind::OnGrid)), d.grid},
        {"the countdown begins", state(RS::StartingGrid, RS::Racing), d.player},
        {"another view chosen while racing", [&] { d.director->ActivateCinematicCamera(); }, d.cinematic},
        {"a pause", state(RS::Racing, RS::Paused), d.cinematic},
        {"the resume", state(RS::Paused, RS::Racing), d.cinematic},
        {"the countdown", raise(RaceEvent::Countdown(3)), d.cinematic},
        {"the start", raise(RaceEvent::Of(RaceEvent::Kind::Start)), d.cinematic},
        {"a time trial's start", state(RS::StartingGrid, RS::Racing), d.player},
        {"knocked out", state(RS::Racing, RS::KnockedOut), d.player},
        {"the finish", state(RS::Racing, RS::Complete), d.player},
        {"a reward", raise(RaceEvent::Reward(RaceEvent::kCurrencyReward, "1,500")), d.player},
        {"the automatic replay", raise(RaceEvent::Of(RaceEvent::Kind::ReplayStart)), d.cinematic},
    };
    for (const Step& step : steps) {
        step.act();
        for (engine::Camera* c : {d.grid, d.player, d.cinematic})
            EXPECT_EQ(c->enabled(), c == step.on) << step.what;
    }
    d.w.scene().DestroyImmediate(d.director->gameObject());
    EXPECT_EQ(race->events.listenerCount(), 0u) << "a destroyed director leaves the race";
    race->events.Raise(RaceEvent::Of(RaceEvent::Kind::OnGrid));  // nobody to call (the sanitizers watch)
    EXPECT_TRUE(d.cinematic->enabled());
}

}  // namespace
