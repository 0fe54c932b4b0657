/*
 * Keeps a racer's name tag filled in, shown or hidden, and readable. Initialize hangs the tag on
 * its target and needs target set beforehand. Update then decides from distance, direction, rank
 * and race state whether the texts show, and LateUpdate sizes and turns the tag towards the main
 * camera.
 */
#include "camera/RacerName.h"

#include <algorithm>
#include "camera/RacerMarkers.h"

#include "platform/render/Camera.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"

ENGINE_REGISTER_COMPONENT(RacerName)

void RacerName::Initialize() {
    engine::Transform* racer = target.get();
    if (!racer) return;
    engine::Transform* tag = transform();
    // Placing and turning come before SetParent; from then on the racer carries the tag along.
    tag->SetPosition(racer->localPosition() + positionOffset);
    engine::Vector3 e = tag->eulerAngles();
    tag->SetEulerAngles(engine::Vector3(e.x, racer->eulerAngles().y, e.z));
    tag->SetParent(racer, true);
    target_stats = racer->gameObject()->GetComponent<Vorn::Statistics>();
    player = engine::FindWithTag("Player");
}

// Measured from the tag, so positionOffset is part of the result. Gives 0 without a player, which
// is why ShouldDisplay checks for one first.
float RacerName::GetDistanceFromPlayer() const {
    const engine::GameObject* p = player.get();
    if (!p) return 0;
    return (transform()->position() - p->transform()->position()).magnitude();
}

bool RacerName::IsPlayerAhead() const {
    const engine::GameObject* p = player.get();
    const engine::Transform* racer = target.get();
    if (!p || !racer) return false;
    // Goes by the way the player faces, not by rank: a racer 10 m behind the player's back has z =
    // -10, so the player counts as ahead.
    return p->transform()->InverseTransformPoint(racer->position()).z < 0;
}

void RacerName::Display() {
    const Vorn::Statistics* stats = target_stats.get();
    if (!stats) return;
    if (auto* t = racerPosition.get()) t->text = std::to_string(stats->rank);
    if (auto* t = racerName.get()) t->text = stats->racerDetails.racerName;
    if (auto* t = racerDistance.get())
        t->text = std::to_string(static_cast<long long>(GetDistanceFromPlayer())) + "M";
}

bool RacerName::ShouldDisplay() const {
    if (!player || !target) return false;
    bool show = GetDistanceFromPlayer() <= visibleDistance && !IsPlayerAhead();
    if (show && displayMode == DisplayMode::OnlyRankAhead) {
        const Vorn::Statistics* mine = target_stats.get();
        const auto* theirs = player->GetComponent<Vorn::Statistics>();
        // A player in 3rd place sees just the tag of the racer in 2nd. Missing statistics on
        // either side hide the tag.
        show = mine && theirs && mine->rank == theirs->rank - 1;
    }
    return show;
}

void RacerName::Update() {
    // The player may be spawned after the opponents' tags were made.
    if (!player && target) player = engine::FindWithTag("Player");
    if (!player || !target) return;
    const bool show = ShouldDisplay();
    if (show) Display();
    const RaceManager* rm = RaceManager::instance.get();
    const bool visible = show && rm && rm->_raceState == RaceManager::RaceState::Racing;
    // The children are switched rather than the tag itself, so that this Update keeps running and
    // can show them again.
    for (engine::Transform* child : transform()->children())
        if (child->gameObject()->activeSelf() != visible) child->gameObject()->SetActive(visible);
}

void RacerName::LateUpdate() {
    engine::Camera* viewer = engine::Camera::main();
    if (!viewer || !target) return;
    engine::Transform* tag = transform();
    const engine::Vector3 fromViewer = tag->position() - viewer->transform()->position();
    const float d = fromViewer.magnitude();
    // With a readableDistance of 10 and a maxScale of 3, the tag has scale 1 up to 10 m, 2.5 at 25
    // m and 3 from 30 m on. The inner limits prevent a division by zero and keep the upper bound
    // from falling below 1.
    const float s = std::clamp(d / std::max(readableDistance, 0.01f), 1.0f, std::max(1.0f, maxScale));
    tag->SetLocalScale(engine::Vector3(s, s, s));
    // Upright, facing the viewer (text reads along the object's forward).
    engine::Vector3 flat(fromViewer.x, 0, fromViewer.z);
    // With the viewer almost straight above or below there is no direction to face, so the last
    // rotation stays.
    if (flat.sqrMagnitude() > 1e-6f) tag->SetRotation(engine::Quaternion::LookRotation(flat.normalized()));
}

void RacerName::Reflect(engine::Reflector& r) {
    engine::Field(r, "displayMode", displayMode);
    engine::Field(r, "target", target);
    engine::Field(r, "target_stats", target_stats);
    engine::Field(r, "racerPosition", racerPosition);
    engine::Field(r, "racerName", racerName);
    engine::Field(r, "racerDistance", racerDistance);
    engine::Field(r, "positionOffset", positionOffset);
    engine::Field(r, "visibleDistance", visibleDistance);
    engine::Field(r, "player", player);
    engine::Field(r, "readableDistance", readableDistance);
    engine::Field(r, "maxScale", maxScale);
}
