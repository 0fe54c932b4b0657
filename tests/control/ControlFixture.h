// A headless race scene cut down to what the riders talk to: an input manager, a race manager that
// is switched off (so it spawns nothing, but respawns and pauses on request), and one racer with
// statistics and a bike whose own riding is switched off, so the inputs written into it stay there
// to be read.
#pragma once

#include "control/InputManager.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/store/Preferences.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"
#include "support/HeadlessWorld.h"
#include "vehicle/Motorbike_Controller.h"

namespace control_test {

class RacerFixture {
  public:
    RacerFixture() {
        engine::Input::Reset();
        engine::Preferences::DeleteAll();
        engine::Time::SetTimeScale(1);
        input = world.Create("Input")->AddComponent<InputManager>();
        race = world.Create("RaceManager")->AddComponent<RaceManager>();
        race->SetEnabled(false);
        race->raceStarted = true;
        race->_raceState = RaceManager::RaceState::Racing;
        node = world.Create("Node 3")->transform();
        node->SetPosition({40, 0, 25});
        racer = world.Create("Racer");
        racer->tag = "Player";
        stats = racer->AddComponent<Vorn::Statistics>();
        stats->SetEnabled(false);
        stats->lastPassedNode = node;
        bike = racer->AddComponent<Motorbike_Controller>();
        bike->SetEnabled(false);
    }
    ~RacerFixture() {
        engine::Time::SetTimeScale(1);
        engine::Input::Reset();
        engine::Preferences::DeleteAll();
    }

    // Puts the racer away from the respawn node; true afterwards means a respawn brought it back.
    void MoveAway() { racer->transform()->SetPosition({-100, 0, -100}); }
    bool Respawned() const {
        return engine::Vector3::Distance(racer->transform()->position(), node->position()) < 0.5f;
    }

    testing_support::HeadlessWorld world;
    InputManager* input = nullptr;
    RaceManager* race = nullptr;
    engine::Transform* node = nullptr;
    engine::GameObject* racer = nullptr;
    Vorn::Statistics* stats = nullptr;
    Motorbike_Controller* bike = nullptr;
};

}  // namespace control_test
