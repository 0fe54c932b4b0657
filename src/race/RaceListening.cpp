/*
 * Ties one listener to the race manager it joined, so leaving reaches that same manager.
 */
#include "race/RaceListening.h"

#include "race/RaceManager.h"

bool RaceListening::Join(const engine::Scene& scene, RaceEventListener* listener) {
    // An existing membership wins: the scene and listener passed are then ignored.
    if (joined()) return true;
    RaceManager* race = scene.FindObjectOfType<RaceManager>(true);
    if (!race) return false;
    race->events.Subscribe(listener);
    race_ = race;
    return true;
}

void RaceListening::Leave(RaceEventListener* listener) {
    if (RaceManager* race = race_.get()) race->events.Unsubscribe(listener);
    race_ = nullptr;
}

bool RaceListening::joined() const {
    return static_cast<bool>(race_);
}
