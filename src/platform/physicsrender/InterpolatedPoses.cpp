// Bodies move in fixed physics steps; frames fall in between. Before each frame is drawn, moving
// bodies are put at their in-between pose, and put back right after, so the chase camera and the
// bikes glide at any frame rate. Here because only this module sees both physics and the renderer.
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderService.h"

namespace engine {
namespace {

const int g_poseHook = RenderService::AddPoseHook({
    [](Scene& scene, float t) {
        if (auto* physics = PhysicsSystem::Of(scene)) physics->BeginInterpolatedPoses(t);
    },
    [](Scene& scene) {
        if (auto* physics = PhysicsSystem::Of(scene)) physics->EndInterpolatedPoses();
    },
});

}  // namespace
}  // namespace engine
