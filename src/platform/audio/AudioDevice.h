#pragma once

#include <memory>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/math/Vector.h"

namespace engine {

// What one playing voice should sound like this frame, worked out by the audio system: the
// device only mixes. `pan` is the direction of the sound in the listener's own axes (x right,
// y up, z forward) scaled by how positional it is; zero is dead centre.
struct VoiceOutput {
    float gain = 1;   // 0..1, everything included (volume, mute, distance, master volume)
    float pitch = 1;  // playback rate
    bool loop = false;
    Vector3 pan;
};

// A sound output. The audio system keeps the truth about what plays (time, end of clip), the
// device follows its orders, so the game behaves the same with a sound card or without one.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual std::string_view name() const = 0;
    // True for a device that makes no sound (tests, headless runs, machines without a sound card).
    virtual bool silent() const = 0;

    virtual void Start(int voice, std::shared_ptr<const AudioClip> clip, float offsetSeconds,
                       const VoiceOutput& output) = 0;
    virtual void Update(int voice, const VoiceOutput& output) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void Stop(int voice) = 0;
    // Once a frame, after all changes of the frame.
    virtual void EndFrame() {}
};

}  // namespace engine
