#include "vehicle/SkidMarks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

ENGINE_REGISTER_COMPONENT(SkidMarks)

void SkidMarks::Reflect(engine::Reflector& r) {
    engine::Field(r, "CorrespondingCollider", CorrespondingCollider);
    engine::Field(r, "skidTemplate", skidTemplate);
    engine::Field(r, "onSlip", onSlip);
    engine::Field(r, "offSlip", offSlip);
    engine::Field(r, "debug", debug);
    engine::Field(r, "skiding", skiding);
    engine::Field(r, "skid", skid);
    engine::Field(r, "road", road);
    engine::Field(r, "roadFX", roadFX);
    engine::Field(r, "trailLifetime", trailLifetime);
}

void SkidMarks::Update() {
    engine::WheelHit hit;
    if (auto* wc = CorrespondingCollider.get()) wc->GetGroundHit(hit);
    const float slip = hit.sidewaysSlip;
    if (debug) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(slip));
        engine::Log::Info(text);
    }
    engine::Transform* wheel = transform();
    if (std::fabs(slip) > onSlip) {
        if (skiding) {
            // Detached, the trail stays in the world and draws behind the wheel as it is moved.
            for (engine::GameObject* fx : {skid.get(), road.get()}) {
                if (!fx) continue;
                fx->transform()->SetParent(nullptr, true);
                fx->transform()->SetPosition(wheel->position());
            }
        } else {
            skid = nullptr;
            road = nullptr;
            if (const engine::GameObject* t = skidTemplate.get()) {
                engine::GameObject* copy = scene()->Instantiate(*t, wheel->position(), wheel->rotation());
                copy->name = "skid";
                copy->transform()->SetParent(wheel, true);
                skid = copy;
            }
            const engine::Collider* ground = hit.collider.get();
            if (ground && ground->CompareTag("Road")) {
                if (const engine::GameObject* t = roadFX.get()) {
                    engine::GameObject* copy = scene()->Instantiate(*t, wheel->position(), wheel->rotation());
                    copy->transform()->SetParent(wheel, true);
                    road = copy;
                }
            }
            skiding = true;
        }
    } else if (std::fabs(slip) <= offSlip && skiding) {
        skiding = false;
        LetGoOfSlide();
    }
}

void SkidMarks::LetGoOfSlide() {
    // A trail still under the wheel (a slide that ended in the frame after it began) goes the same
    // way; it stays visible until then.
    for (engine::GameObject* fx : {skid.get(), road.get()})
        if (fx) fx->scene()->Destroy(fx, std::max(trailLifetime, 0.0f));
}

void SkidMarks::OnDestroy() {
    // The wheel going takes an attached trail with it, but not one already let go into the world.
    if (skiding) LetGoOfSlide();
}
