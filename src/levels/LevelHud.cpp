/*
 * Refreshes the read-outs from the manager and its vehicle every frame and turns key strokes into
 * button presses. The keys go through Press(), which refuses a missing or non-interactable button,
 * and they work without a manager too.
 */
#include "levels/LevelHud.h"

#include <cmath>
#include <string>

#include "platform/input/Input.h"

ENGINE_REGISTER_COMPONENT(LevelHud)

using engine::Input;
using engine::KeyCode;

bool LevelHud::Press(const engine::Ref<engine::Button>& b) {
    engine::Button* button = b.get();
    if (!button || !button->IsInteractable()) return false;
    button->Press();
    return true;
}

void LevelHud::Update() {
    ParkingManager* m = manager.get();
    VehicleController2017* car = m ? m->vehicle.get() : nullptr;
    if (car) {
        // The sign is dropped before rounding, so -12.6 shows as "13 km/h".
        if (engine::Text* t = speedLabel.get())
            t->text = std::to_string(static_cast<int>(std::round(std::fabs(car->speed)))) + " km/h";
        if (engine::Text* t = gearLabel.get()) t->text = car->state().reversing ? "R" : "D";
    }
    if (m)
        if (engine::Text* t = bumpsLabel.get()) t->text = "BUMPS " + std::to_string(m->collisions);

    // Stops at the first button that takes the press, so one stroke cannot trigger two.
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter))
        for (const auto& b : returnButtons)
            if (Press(b)) break;
    // Pause gets the key only when resume refused it, so one stroke does not do both.
    if (Input::GetKeyDown(KeyCode::Escape))
        if (!Press(resumeButton)) Press(pauseButton);
    if (Input::GetKeyDown(KeyCode::H)) Press(helpButton);
    if (Input::GetKeyDown(KeyCode::T)) Press(moreTimeButton);
}
