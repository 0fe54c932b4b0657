#include "world/kargo.h"

#include "platform/physics/Rigidbody.h"
#include "world/TriggerVolume.h"

ENGINE_REGISTER_COMPONENT(kargo)

void kargo::Reflect(engine::Reflector& r) {
    using engine::Field;
    Field(r, "kargo1", kargo1);
    Field(r, "kargo2", kargo2);
    Field(r, "kargosayisi", kargosayisi);
    Field(r, "sayi", sayi);
}

void kargo::OnTriggerEnter(engine::Collider& other) {
    if (!world::IsTagged(other, "kaya") || sayi >= kargosayisi) return;
    sayi += 1;
    // The piece stays where it is and leaves the count: every collider of it goes quiet (a piece
    // built of two boxes would otherwise count twice).
    engine::Rigidbody* body = other.attachedRigidbody();
    if (body) {
        for (engine::Collider* c : body->GetComponentsInChildren<engine::Collider>(true))
            if (c->attachedRigidbody() == body) c->SetEnabled(false);
        body->SetKinematic(true);
    } else {
        other.SetEnabled(false);
    }
    engine::Log::Info(std::to_string(sayi));
    if (sayi >= kargosayisi && finishx) finishx();
}
