/*
 * Prepares the scene for one level when its object starts. It shows the companions, hands time and
 * pay to the manager, writes the texts, and finally moves the vehicle, which it reaches through
 * the manager. Each reference may be empty, and the step that needs it is then skipped.
 */
#include "levels/LevelStart.h"

#include "platform/core/TextFormat.h"
#include "platform/physics/Rigidbody.h"

ENGINE_REGISTER_COMPONENT(LevelStart)

void LevelStart::Reflect(engine::Reflector& r) {
    using engine::Field;
    // The manager, the text references and the two object lists are not reflected, so they have to
    // be assigned in code.
    Field(r, "levelNumber", levelNumber);
    Field(r, "title", title);
    Field(r, "goal", goal);
    Field(r, "hint", hint);
    Field(r, "minutes", minutes);
    Field(r, "seconds", seconds);
    Field(r, "reward", reward);
    Field(r, "xp", xp);
    Field(r, "startPoint", startPoint);
}

std::string LevelStart::Heading(int levelNumber) {
    return levelNumber == 0 ? "PRACTICE" : "LEVEL " + std::to_string(levelNumber);
}

void LevelStart::Start() {
    for (const auto& c : companions)
        if (engine::GameObject* g = c.get()) g->SetActive(true);
    ParkingManager* m = manager.get();
    if (m) {
        if (!startWithLevel.empty()) {
            // The callback gets its own copy of the list, so it does not depend on this component
            // still existing when the player starts. With an empty list, a handler already set on
            // the manager is left alone.
            auto objects = startWithLevel;
            m->onStarted = [objects] {
                for (const auto& o : objects)
                    if (engine::GameObject* g = o.get()) g->SetActive(true);
            };
        }
        m->minutes = minutes;
        m->seconds = static_cast<float>(seconds);
        m->levelReward = reward;
        m->levelXP = xp;
    }
    auto show = [](const engine::Ref<engine::Text>& t, const std::string& s) {
        if (engine::Text* label = t.get()) label->text = s;
    };
    show(levelText, Heading(levelNumber));
    show(titleText, title);
    // Both parts are padded to two digits: 1 minute 5 seconds reads "01:05".
    const std::string time = engine::TextFormat::Pad2(minutes) + ":" + engine::TextFormat::Pad2(seconds);
    show(goalText, goal + "\nTime: " + time);
    show(hintText, hint);
    engine::Transform* at = startPoint.get();
    VehicleController2017* car = m ? m->vehicle.get() : nullptr;
    if (!at || !car) return;
    car->transform()->SetPositionAndRotation(at->position(), at->rotation());
    // The body is moved along with the transform so that both agree on the pose, and its
    // velocities are cleared so that the car does not carry earlier motion into the level.
    if (engine::Rigidbody* body = car->GetComponent<engine::Rigidbody>()) {
        body->SetPosition(at->position());
        body->SetRotation(at->rotation());
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
}
