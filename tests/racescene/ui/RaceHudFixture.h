// A race scene from the race tests' builder with the game's own HUD part (RaceUI, its widgets and
// the sound manager) instead of the bare HUD those tests use.
#pragma once

#include <string>

#include "platform/assets/SceneFile.h"
#include "platform/widgets/Widgets.h"
#include "racescene/race/RaceWorld.h"
#include "ui/RaceUI.h"
#include "ui/SoundManager.h"

using racetest::RaceSetup;
using racetest::RaceWorld;

class HudRace : public RaceWorld {
  public:
    void BuildWithHud(RaceSetup s = {}) {
        s.hud = false;
        s.soundManager = false;
        s.opponentAi = false;  // standing racers keep their grid order
        auto configure = s.configure;
        s.configure = [this, configure](RaceManager& rm) {
            if (configure) configure(rm);
            engine::SceneFile::LoadPart(scene(), "parts/RaceHud");
        };
        Build(s);
    }
    RaceUI& ui() { return *RaceUI::instance.get(); }
    Vorn::Statistics* playerStats() { return player->GetComponent<Vorn::Statistics>(); }
    // Seconds until the countdown has let the race go.
    void RunToRacing() {
        for (int i = 0; i < 1200 && !race->raceStarted; ++i) Frame();
    }
    engine::Text* TextOf(const UiLabel& l) {
        return l.element ? l.element->GetComponent<engine::Text>() : nullptr;
    }
    std::string Shown(const UiLabel& l) {
        engine::Text* t = TextOf(l);
        return t ? t->text : std::string("<no widget>");
    }
};
