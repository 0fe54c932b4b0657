/*
 * Runs the audio pass for one scene: listener pose first, then the settings of the scene's
 * sources, then the step that advances voices and feeds the device. That last step computes the
 * output from the stored poses, so running it earlier would play this frame with last frame's
 * positions.
 */
#include "platform/audio/AudioSceneSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

// After the physics world: positions are final for the frame.
const SceneSystemRegistration registration(900, [](Scene& scene) {
    return std::make_unique<AudioSceneSystem>(scene);
});

}  // namespace

void AudioSceneSystem::OnLateUpdate() {
    AudioSystem& audio = AudioSystem::Get();
    scene_.FindObjectsOfType(listeners_);
    for (AudioListener* l : listeners_) {
        if (!l->enabled()) continue;
        audio.SetListener(l->transform()->position(), l->transform()->rotation());
        break;
    }
    // The registry spans the whole process, so sources of other scenes are filtered out.
    for (AudioSource* s : AudioSource::all())
        if (s->gameObject() && s->gameObject()->scene() == &scene_) s->SyncVoices();
    audio.Update(Time::unscaledDeltaTime());
}

}  // namespace engine
