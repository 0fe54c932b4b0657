/*
 * Runs the lead-in to a time trial. Start sets the race to its racing state and gives the bike to
 * the AI or the player; the first crossing of the finish line then starts the race and the ghost
 * recording in a coroutine, which removes the component once it is done.
 */
#include "progress/TimeTrialConfig.h"

#include "platform/physics/Collider.h"
#include "progress/FinishLine.h"
#include "progress/ProgressBridge.h"
#include "progress/Statistics.h"
#include "race/RaceHooks.h"
#include "race/RaceManager.h"

ENGINE_REGISTER_COMPONENT(TimeTrialConfig)

void TimeTrialConfig::Start() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    race->SwitchRaceState(RaceManager::RaceState::Racing);
    progressbridge::ActivatePlayerCamera();
    Vorn::Statistics* stats = GetComponent<Vorn::Statistics>();
    if (race->timeTrialAutoDrive) {
        if (stats) stats->AIMode();
        if (RaceHud* ui = FindHook<RaceHud>(*scene()))
            ui->ShowRaceInfo("Auto Drive...", 5, engine::Color{1, 1, 1, 1});
    } else if (stats) {
        stats->PlayerMode();
    }
    progressbridge::SetControllable(*gameObject(), true);
}

void TimeTrialConfig::OnTriggerEnter(engine::Collider& other) {
    HandleTriggerEnter(*other.gameObject());
}

void TimeTrialConfig::HandleTriggerEnter(engine::GameObject& other) {
    // runningRoutine keeps the bike's further colliders from starting the routine again.
    if (FinishLine::IsFinishLine(other) && !runningRoutine)
        StartCoroutine(StartTimeTrial(), "StartTimeTrial");
}

engine::Routine TimeTrialConfig::StartTimeTrial() {
    runningRoutine = true;
    if (RaceManager* race = RaceManager::instance.get()) {
        race->events.Raise(RaceEvent::Countdown(0));
        race->StartRace();
    }
    progressbridge::StartGhostRecording(*gameObject());
    // After an automatic lead-in this returns control to the player for the timed lap.
    if (Vorn::Statistics* stats = GetComponent<Vorn::Statistics>()) stats->PlayerMode();

    co_await engine::WaitForSeconds{1};
    // The manager is looked up again, as it may have gone during the wait.
    if (RaceManager* race = RaceManager::instance.get()) race->events.Raise(RaceEvent::Countdown(-1));
    scene()->Destroy(this);
}

void TimeTrialConfig::Reflect(engine::Reflector& r) {
    engine::Field(r, "runningRoutine", runningRoutine);
}
