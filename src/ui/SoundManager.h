// Music and the race sounds that belong to no vehicle (countdown, start, checkpoint, speed trap,
// named extras, short positional sounds), and the player's master volume. One per race scene,
// optional: every caller tests that `instance` exists.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "race/RaceHooks.h"
#include "race/RaceListening.h"
#include "vehicle/VehicleHooks.h"

class SoundManager : public engine::Component,
                     public VehicleClipPlayer,
                     public RaceAudio,
                     public RaceEventListener {
    ENGINE_COMPONENT(SoundManager)
  public:
    enum class MusicStart { Immediate = 0, BeforeCountdown = 1, AfterCountdown = 2 };
    enum class PlayMode { Order = 0, Random = 1 };

    struct DefaultSounds {
        std::shared_ptr<engine::AudioClip> countdownSound, startRaceSound, checkpointSound, speedTrapSound;
        void Reflect(engine::Reflector& r);
    };
    struct AdditionalGameSounds {
        std::string soundName;
        std::shared_ptr<engine::AudioClip> sound;
        void Reflect(engine::Reflector& r);
    };

    static inline engine::Ref<SoundManager> instance;

    engine::Ref<engine::AudioSource> audioSource;  // plays the one-shots; the one on this object
    DefaultSounds defaultSounds;
    std::vector<AdditionalGameSounds> additionalGameSounds;
    MusicStart musicStart = MusicStart::Immediate;
    PlayMode playMode = PlayMode::Order;
    float musicVolume = 0.25f;  // 0..1, applied every frame
    std::vector<std::shared_ptr<engine::AudioClip>> backgroundMusic;
    engine::Ref<engine::AudioSource> bgmAudio;  // created when the music starts
    int trackIndex = 0;
    int lastIndex = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    // Its Update only keeps the music going.
    unsigned PresentationHooks() const override { return kUpdateHook; }
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

    // The stored "MasterVolume" (1 without the key) becomes the listener's volume.
    void SetVolume() override;
    void StartMusic();
    void PlayMusicTrack(int index);
    void NewRandomTrack();
    void PlayDefaultSound(const std::shared_ptr<engine::AudioClip>& c);
    void PlaySound(const std::string& name, bool sound2D);
    // Every extra sound of that name once at a world point, each through a temporary source.
    void PlaySoundAtLocation(const std::string& name, engine::Vector3 location);
    void PlayClip(std::shared_ptr<engine::AudioClip> clip, engine::Vector3 position, float volume,
                  float minDistance) override;
    // The race's own sounds and music cues (race/RaceHooks.h).
    void PlayRaceSound(RaceSound sound) override;
    void StartMusicAt(MusicCue cue) override;
    void HoldMusicUntilStart() override;
    // The countdown's seconds and the start sound with them.
    void OnRaceEvent(const RaceEvent& event) override;

  private:
    RaceListening raceEvents_;
};

ENGINE_ENUM_NAMES(SoundManager::MusicStart, "Immediate", "BeforeCountdown", "AfterCountdown")
ENGINE_ENUM_NAMES(SoundManager::PlayMode, "Order", "Random")
