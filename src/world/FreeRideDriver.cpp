/*
 * Turns the keyboard into the car's inputs each frame and writes its speed and fuel to the labels,
 * while a separate component moves a camera after the car in LateUpdate, once the frame's updates
 * are done.
 */
#include "world/FreeRideDriver.h"

#include <cmath>

#include "menu/MenuScenes.h"
#include "platform/core/TextFormat.h"
#include "platform/input/Input.h"

ENGINE_REGISTER_COMPONENT(FreeRideDriver)
ENGINE_REGISTER_COMPONENT(FreeRideChaseCamera)

using engine::Input;
using engine::KeyCode;

// Only references left empty are looked up, so one set beforehand is kept.
void FreeRideDriver::Start() {
    if (!car) car = GetComponent<FreeRideCarController>();
    if (!traffic) traffic = scene()->FindObjectOfType<TrafficManager>();
    if (!cameras) cameras = scene()->FindObjectOfType<CameraManager>();
}

void FreeRideDriver::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) {
        engine::SceneManager::LoadScene(menu::kMainMenuScene);
        return;
    }
    if (TrafficManager* t = traffic.get(); t && Input::GetKeyDown(KeyCode::T))
        t->SetDriversEnabled(!t->driversEnabled());
    if (CameraManager* m = cameras.get(); m && Input::GetKeyDown(KeyCode::C)) m->NextCam();
    FreeRideCarController* c = car.get();
    // The traffic and camera keys above work without a car; everything below needs one.
    if (!c) return;
    // Letters typed into a text field (the number plate) are not driving.
    const engine::GameObject* selected = engine::EventSystem::currentSelectedGameObject();
    const engine::InputField* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
    const bool typing = field && field->isFocused();
    auto key = [typing](KeyCode a, KeyCode b) {
        return !typing && (Input::GetKey(a) || Input::GetKey(b)) ? 1.0f : 0.0f;
    };
    // The inputs are written on every frame, so releasing a key, or starting to type, brings them
    // back to 0. Left and right held together cancel out.
    c->throttleInput = key(KeyCode::UpArrow, KeyCode::W);
    c->brakeInput = key(KeyCode::DownArrow, KeyCode::S);
    c->steerInput = key(KeyCode::RightArrow, KeyCode::D) - key(KeyCode::LeftArrow, KeyCode::A);
    c->handbrakeInput = !typing && Input::GetKey(KeyCode::Space) ? 1.0f : 0.0f;
    if (engine::Text* t = speedLabel.get())
        t->text = std::to_string(static_cast<int>(std::round(c->speed))) + " km/h";
    if (engine::Text* t = fuelLabel.get())
        t->text =
            c->engineRunning ? "FUEL " + engine::TextFormat::Fixed(c->fuelTank, 1) + " L" : "OUT OF FUEL";
}

void FreeRideChaseCamera::LateUpdate() {
    engine::Transform* t = target.get();
    if (!t) return;
    engine::Vector3 back = t->forward();
    back.y = 0;
    // The heading is flattened so that the car's pitch does not swing the camera up or down. A car
    // pointing almost straight up or down has no usable heading, and north stands in for it.
    back = back.sqrMagnitude() > 1e-4f ? back.normalized() : engine::Vector3(0, 0, 1);
    const engine::Vector3 wanted = t->position() - back * distance + engine::Vector3(0, height, 0);
    // The exponential makes the easing independent of frame rate: one 0.02 s step covers about 11%
    // of the gap, the same as two steps of 0.01 s.
    const float follow = 1.0f - std::exp(-6.0f * engine::Time::deltaTime());
    transform()->SetPosition(engine::Vector3::Lerp(transform()->position(), wanted, follow));
    transform()->LookAt(t->position() + engine::Vector3(0, 1, 0));
}
