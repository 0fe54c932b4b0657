// The trackside camera of replays: it stands at whichever trackside point is nearest to the player's
// bike, looks at the bike and narrows its field of view as the bike comes close (30 degrees within
// 30 m, 45 at 60 m, widening towards 60 far away). The zoom runs on unscaled time, so it still
// settles while a replay is paused. The camera director switches it on for replays.
#pragma once

#include <vector>

#include "platform/core/Core.h"

class CinematicCamera : public engine::Component {
    ENGINE_COMPONENT(CinematicCamera)
  public:
    // A camera serves only a screen.
    unsigned PresentationHooks() const override { return kUpdateHook | kLateUpdateHook; }
    engine::Ref<engine::GameObject> target;                 // the player's racer, found by the tag "Player"
    engine::Ref<engine::GameObject> CameraPositionsParent;  // parent of the trackside points
    std::vector<engine::Ref<engine::GameObject>> cameraPositions;  // every object below the parent
    engine::Ref<engine::GameObject> closestPosition;               // the point chosen last

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void Reflect(engine::Reflector& r) override;

    // The point nearest to the target; on equal distances the earlier point. Empty without either.
    engine::GameObject* GetClosestCameraPosition() const;
    // The field of view the camera settles on at `distance` metres from the target.
    static float WantedFieldOfView(float distance);
};
