#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

// The game's own sound effects, made by code instead of recorded. Asked for by asset name
// ("synth/engine_loop"); each name always gives the same samples.
class SoundSynth {
  public:
    static constexpr int kSampleRate = 44100;
    // The engine loop sounds like a twin at these revs when played at pitch 1, so a source's pitch
    // is revs / kEngineLoopRpm.
    static constexpr float kEngineLoopRpm = 3000.0f;
    static constexpr std::string_view kPrefix = "synth/";

    // Every name Make() knows, with the prefix.
    static std::vector<std::string> Names();
    // Null for a name it does not know. Accepts the name with or without the prefix.
    static std::shared_ptr<AudioClip> Make(std::string_view name);

    static std::shared_ptr<AudioClip> EngineLoop();
    static std::shared_ptr<AudioClip> NitroHiss();
    static std::shared_ptr<AudioClip> TyreSkid();
    static std::shared_ptr<AudioClip> OffRoadRumble();
    static std::shared_ptr<AudioClip> CrashThump(int variant);  // 0..2
    static std::shared_ptr<AudioClip> CountdownBeep();
    static std::shared_ptr<AudioClip> StartBeep();
    static std::shared_ptr<AudioClip> CheckpointChime();
    static std::shared_ptr<AudioClip> SpeedTrapChime();
    static std::shared_ptr<AudioClip> Horn();
    static std::shared_ptr<AudioClip> CoinBlip();
    static std::shared_ptr<AudioClip> ErrorBlip();
    static std::shared_ptr<AudioClip> AmbientLoop();
};

}  // namespace engine
