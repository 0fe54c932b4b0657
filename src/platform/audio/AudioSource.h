#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace engine {

// A sound player on an object. Positional sounds follow the object; the settings are read every
// frame, so pitch and volume can change each frame (the device ramps them, no clicks).
class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
  public:
    AudioSource();
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;  // assigning another clip stops what plays
    bool playOnAwake = true;          // start when the object becomes active
    bool loop = false;
    bool mute = false;        // keeps playing, silently
    float spatialBlend = 0;   // 0 plain stereo .. 1 fully positional
    float minDistance = 1;    // m, full volume inside
    float maxDistance = 500;  // m, no further fading beyond

    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float p);  // clamped to 0..3

    void Play();
    void Stop();   // also stops the one-shots
    void Pause();  // also pauses the one-shots
    void UnPause();
    // The clip is playing (not paused, not ended).
    bool isPlaying() const;
    // Position in the clip (s); setting it seeks.
    float time() const;
    void SetTime(float seconds);
    // Plays `clip` once on top of whatever plays; several may overlap.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    int playingOneShots() const;

    // Plays `clip` at `position` through a temporary object "One shot audio" that is destroyed
    // after the clip. Returns its source (fully positional).
    static AudioSource* PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position,
                                        float volume = 1.0f);

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Called by the audio pass once a frame: hands position and settings to the voices.
    void SyncVoices();
    // Every live audio source (the audio pass walks them).
    static const std::vector<AudioSource*>& all();

  private:
    void PruneOneShots() const;

    float volume_ = 1;
    float pitch_ = 1;
    int voice_ = 0;  // the clip's voice, 0 when none
    struct OneShot {
        int voice;
        float scale;  // of the source's volume
    };
    mutable std::vector<OneShot> oneShots_;
    bool paused_ = false;
};

}  // namespace engine
