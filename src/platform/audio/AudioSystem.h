#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine {

class SilentAudioDevice;

// How a voice should be played; the audio source hands these over every frame.
struct VoiceSettings {
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate, 0 holds the voice still
    bool loop = false;
    bool mute = false;
    float spatialBlend = 0;   // 0 plain stereo, 1 fully positional
    float minDistance = 1;    // m; full volume inside
    float maxDistance = 500;  // m; no further fading beyond
    Vector3 position;         // world position of the sound
};

// One start of a sound, remembered for tests and debugging (the game never reads it).
struct PlayRecord {
    std::string clip;
    std::string source;  // name of the object that played it
    Vector3 position;
    float volume = 1;
    float spatialBlend = 0;
    float gain = 1;  // what the device was given at the start
    bool oneShot = false;
    bool loop = false;
};

// The one sound output of the process (there is one sound card and one listener). It tracks every
// playing voice itself (time, end of clip, pause), so game logic such as "the track ended, play the
// next" behaves the same with OpenAL or the silent device.
class AudioSystem {
  public:
    static AudioSystem& Get();

    // Opens the device on first use: the silent one when headless; OpenAL otherwise, falling back to
    // the silent one with a single log line when no sound device opens.
    AudioDevice& device();
    // The silent device, or null when a real one is in use.
    SilentAudioDevice* silentDevice();
    void UseDevice(std::unique_ptr<AudioDevice> device);
    // Stops everything, forgets the history, volume 1, not paused, the device closed (tests).
    void Reset();

    void SetListener(Vector3 position, Quaternion rotation);
    Vector3 listenerPosition() const { return listenerPosition_; }
    float volume() const { return volume_; }
    void SetVolume(float v);
    bool paused() const { return paused_; }
    void SetPaused(bool paused);

    // Returns the voice id (never 0), or 0 when the clip is empty.
    int Play(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings, float offset,
             const std::string& sourceName, bool oneShot);
    void Configure(int voice, const VoiceSettings& settings);
    void Pause(int voice, bool paused);
    void Stop(int voice);
    // True while the voice exists (also while paused).
    bool Exists(int voice) const { return voices_.count(voice) != 0; }
    bool IsPaused(int voice) const;
    float Time(int voice) const;
    void Seek(int voice, float seconds);
    const AudioClip* ClipOf(int voice) const;
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    // Once a frame: voices move on by `dt` seconds of real time (scaled by their pitch), ended ones
    // are released, and the device gets every voice's output.
    void Update(float dt);

    const std::vector<PlayRecord>& history() const { return history_; }
    int CountPlayed(const std::string& clipName) const;
    void ClearHistory() { history_.clear(); }

    // Distance fading between min and max distance: full volume inside minDistance, then falling
    // as minDistance / distance, and held at the level of maxDistance beyond it.
    static float Attenuation(float distance, float minDistance, float maxDistance);

  private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        float time = 0;
        bool paused = false;
        bool fresh = true;  // started since the last Update: its first frame is not counted
    };
    VoiceOutput Output(const Voice& v) const;
    void OpenDefaultDevice();

    std::unique_ptr<AudioDevice> device_;
    std::map<int, Voice> voices_;
    std::vector<PlayRecord> history_;
    int nextVoice_ = 1;
    Vector3 listenerPosition_;
    Quaternion listenerRotation_;
    float volume_ = 1;
    bool paused_ = false;
};

}  // namespace engine
