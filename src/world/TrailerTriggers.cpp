#include "world/TrailerTriggers.h"

#include "platform/carphysics/Trailer.h"
#include "platform/carphysics/VehicleControl.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(baglama)
ENGINE_REGISTER_COMPONENT(sistem)

using engine::Preferences;

void baglama::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetComponent<baglama>()) return;
    auto* vehicle = other.GetComponentInParent<carphysics::VehicleControl>();
    if (!vehicle) return;
    transform()->root()->gameObject()->SendMessage(Trailer::kAttachMessage, vehicle);
}

void sistem::Reflect(engine::Reflector& r) {
    engine::Field(r, "hedefyeri", hedefyeri);
}

void sistem::Start() {
    // A flag left by an earlier run (a trailer coupled where nothing waited for it, or a quit
    // before this frame ran) must not show the destination before any trailer is coupled here.
    if (Preferences::GetInt(TrailerAttachPoint::kCoupledKey) != 0) {
        Preferences::SetInt(TrailerAttachPoint::kCoupledKey, 0);
        Preferences::Save();
    }
}

void sistem::Update() {
    if (Preferences::GetInt(TrailerAttachPoint::kCoupledKey) != 1) return;
    engine::Log::Info("hedef olustu");
    if (engine::GameObject* destination = hedefyeri.get()) destination->SetActive(true);
    Preferences::SetInt(TrailerAttachPoint::kCoupledKey, 0);
    Preferences::Save();
    if (onDestination) onDestination();
}
