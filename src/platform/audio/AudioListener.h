#pragma once

#include "platform/core/Component.h"

namespace engine {

// The ears of the scene: sounds are heard from this object's position and facing. With several
// listeners the first active one counts; with none, the world origin facing +z.
class AudioListener : public Component {
    ENGINE_COMPONENT(AudioListener)
  public:
    // Master volume of everything heard, 0..1.
    static float volume();
    static void SetVolume(float v);
    // Holds every sound where it is until unpaused.
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace engine
