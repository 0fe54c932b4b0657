// The time-trial ghost: a see-through copy of the player's vehicle that replays the best lap.
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "race/RaceHooks.h"
#include "race/RaceManager.h"

void RaceManager::CreateGhostVehicle(engine::GameObject* racer) {
    if (!racer) return;
    // The old ghost goes first, and activeGhostCar then refers to the new copy, so the manager
    // keeps one ghost at a time.
    if (engine::GameObject* old = activeGhostCar.get()) engine::Destroy(old);
    engine::GameObject* copy = engine::Instantiate(*racer, engine::Vector3(), engine::Quaternion::identity());
    if (!copy) return;
    copy->name = "Ghost";
    // A copy of the player's vehicle would otherwise keep the "Player" tag, by which the race code
    // recognises the player.
    copy->tag = "Untagged";
    activeGhostCar = copy;
    ChangeLayer(copy->transform(), "IgnoreCollision");
    ChangeMaterial(copy->transform());
    // The drivers are switched off before the playback starts, so that they do not work against
    // the recorded movement.
    DisableRacerInput(copy);
    if (auto* ghost = copy->GetComponent<RaceGhost>()) ghost->StartGhost();
}

void RaceManager::ChangeMaterial(engine::Transform* racer) {
    if (!racer) return;
    std::shared_ptr<engine::Shader> shader =
        ghostShader ? ghostShader : engine::Shader::Find("Transparent/Diffuse");
    // Changes only the alpha and keeps the colour. Without a shader the material keeps the one it
    // has.
    auto seeThrough = [&](const std::shared_ptr<engine::Material>& m) {
        if (!m) return;
        if (shader) m->SetShader(shader);
        engine::Color c = m->color();
        c.a = ghostAlpha;
        m->SetColor(c);
    };
    for (engine::Renderer* renderer : racer->gameObject()->GetComponentsInChildren<engine::Renderer>(true)) {
        size_t count = renderer->sharedMaterials.size();
        // Fills every slot with the one shared ghost material, keeping the slot count, and leaves
        // its alpha as it is.
        if (useGhostMaterial) {
            renderer->SetMaterials(std::vector<std::shared_ptr<engine::Material>>(count, ghostMaterial));
            continue;
        }
        // The renderer's own copies, so the player's vehicle keeps its look.
        std::vector<std::shared_ptr<engine::Material>> own = renderer->materials();
        for (auto& m : own) seeThrough(m);
        renderer->SetMaterials(own);
    }
}
