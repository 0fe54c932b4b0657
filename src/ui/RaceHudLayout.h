// Builds the race HUD's widgets by code (a phone in landscape, laid out at 1280x720 and scaled to
// the screen) and wires them into the RaceUI on the same object. The race scene's HUD part holds
// this component, the RaceUI and the SoundManager; everything on screen is made here.
//
// Screen plan: position and lap big at the top left with the live standings below them; the clocks
// at the top centre; the speed dial with its needle, gear and nitro bar at the bottom centre. The
// bottom corners (steering on the left, throttle, brake and nitro on the right) and the top-right
// corner (pause) stay free for the on-screen controls.
#pragma once

#include "platform/core/Core.h"

class RaceUI;

class RaceHudLayout : public engine::Component {
    ENGINE_COMPONENT(RaceHudLayout)
  public:
    int standingsRows = 10;  // rows of the live standings, the grid and the results
    bool built = false;

    void Awake() override;
    void Reflect(engine::Reflector& r) override;

    // Makes the canvas and every panel under `root` and assigns them to `ui`.
    static void Build(engine::GameObject& root, RaceUI& ui, int rows);

    // Where the layout keeps free for the on-screen controls (canvas units at 1280x720, y up).
    static constexpr float kControlsHeight = 250;     // bottom band used by the control buttons
    static constexpr float kControlsSideWidth = 440;  // each bottom corner's width
    static constexpr float kPauseCorner = 120;        // top-right square of the pause button
};
