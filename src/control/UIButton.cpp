/*
 * Ramps a button's analogue value each frame from the pressed flag that pointer events set, and
 * runs click listeners in the order they were added.
 */
#include "control/UIButton.h"

ENGINE_REGISTER_COMPONENT(UIButton)

void UIButton::OnPointerDown() {
    buttonPressed = true;
}

void UIButton::OnPointerUp() {
    buttonPressed = false;
}

void UIButton::OnClick() {
    // A listener may add or remove listeners; run the ones present when the click came.
    auto listeners = clickListeners_.list;
    for (auto& fn : listeners)
        if (fn) fn();
}

void UIButton::AddClickListener(std::function<void()> listener) {
    clickListeners_.list.push_back(std::move(listener));
}

void UIButton::RemoveAllClickListeners() {
    clickListeners_.list.clear();
}

// At the default rate of 1.5 a full push takes about 0.67 s; a 0.02 s frame moves the value by
// 0.03.
void UIButton::Step(float deltaTime) {
    float change = inputSensitivity * deltaTime;
    inputValue = engine::Mathf::Clamp01(buttonPressed ? inputValue + change : inputValue - change);
}

void UIButton::Update() {
    Step(engine::Time::deltaTime());
}

void UIButton::Reflect(engine::Reflector& r) {
    engine::Field(r, "buttonAction", buttonAction);
    engine::Field(r, "inputValue", inputValue);
    engine::Field(r, "inputSensitivity", inputSensitivity);
    engine::Field(r, "buttonPressed", buttonPressed);
}
