// An on-screen control of the phone layouts. A finger down on it sets `buttonPressed`; every frame
// `inputValue` rises towards 1 while pressed and falls back to 0 when released, so a tap gives a
// soft, analogue push rather than a jolt. Camera, respawn and pause buttons act on their click.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Core.h"
#include "platform/widgets/PointerEvents.h"

class UIButton : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler {
    ENGINE_COMPONENT(UIButton)
  public:
    enum class ButtonAction {
        Accelerate = 0,
        Brake = 1,
        Handbrake = 2,
        SteerLeft = 3,
        SteerRight = 4,
        Nitro = 5,
        SwitchCamera = 6,
        Respawn = 7,
        Pause = 8
    };

    ButtonAction buttonAction = ButtonAction::Accelerate;  // set in the scene
    float inputValue = 0;                                  // analogue value, 0..1
    float inputSensitivity = 1.5f;                         // rise and fall rate of inputValue, per second
    bool buttonPressed = false;                            // a pointer is down on the button

    // Pointer events of the element under the finger; each finger is its own pointer, so throttle
    // and steering can be held together.
    void OnPointerDown(const engine::PointerEventData& e) override { OnPointerDown(); }
    void OnPointerUp(const engine::PointerEventData& e) override { OnPointerUp(); }
    void OnPointerClick(const engine::PointerEventData& e) override { OnClick(); }
    void OnPointerDown();
    void OnPointerUp();
    // A click (press and release on the button): runs the listeners added from code.
    void OnClick();
    void AddClickListener(std::function<void()> listener);
    void RemoveAllClickListeners();
    size_t clickListenerCount() const { return clickListeners_.size(); }

    // One frame of the analogue value with the given frame time.
    void Step(float deltaTime);

    void Update() override;
    void Reflect(engine::Reflector& r) override;

  private:
    // Listeners capture the scene they were added in; a copy of the button starts without any.
    struct Listeners {
        std::vector<std::function<void()>> list;
        Listeners() = default;
        Listeners(const Listeners&) {}
        Listeners& operator=(const Listeners&) { return *this; }
        size_t size() const { return list.size(); }
    };
    Listeners clickListeners_;
};

ENGINE_ENUM_NAMES(UIButton::ButtonAction, "Accelerate", "Brake", "Handbrake", "SteerLeft", "SteerRight",
                  "Nitro", "SwitchCamera", "Respawn", "Pause")
