#include "camera/RacerName.h"

#include "progress/Statistics.h"

ENGINE_REGISTER_COMPONENT(RacerName)

void RacerName::Initialize() {
    engine::Transform* racer = target.get();
    if (!racer) return;
    engine::Transform* tag = transform();
    tag->SetPosition(racer->localPosition() + positionOffset);
    engine::Vector3 e = tag->eulerAngles();
    tag->SetEulerAngles(engine::Vector3(e.x, racer->eulerAngles().y, e.z));
    tag->SetParent(racer, true);
    target_stats = racer->gameObject()->GetComponent<Vorn::Statistics>();
    player = engine::FindWithTag("Player");
}

void RacerName::Reflect(engine::Reflector& r) {
    engine::Field(r, "displayMode", displayMode);
    engine::Field(r, "target", target);
    engine::Field(r, "target_stats", target_stats);
    engine::Field(r, "positionOffset", positionOffset);
    engine::Field(r, "visibleDistance", visibleDistance);
    engine::Field(r, "player", player);
}
