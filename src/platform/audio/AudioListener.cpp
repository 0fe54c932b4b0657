/*
 * Forwards the static volume and pause calls to the one AudioSystem, so these settings belong to
 * the process and not to a listener object.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioListener)

float AudioListener::volume() {
    return AudioSystem::Get().volume();
}
void AudioListener::SetVolume(float v) {
    AudioSystem::Get().SetVolume(v);
}
bool AudioListener::pause() {
    return AudioSystem::Get().paused();
}
void AudioListener::SetPause(bool paused) {
    AudioSystem::Get().SetPaused(paused);
}

}  // namespace engine
