#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace engine {

// Makes no sound but remembers everything it was asked to play, so that tests and headless runs
// can check what the player would have heard and how loud.
class SilentAudioDevice : public AudioDevice {
  public:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceOutput output;
        bool paused = false;
    };
    struct Started {
        std::string clip;  // clip name
        float offset = 0;  // where in the clip it started, seconds
        VoiceOutput output;
    };

    std::string_view name() const override { return "silent"; }
    bool silent() const override { return true; }

    void Start(int voice, std::shared_ptr<const AudioClip> clip, float offsetSeconds,
               const VoiceOutput& output) override;
    void Update(int voice, const VoiceOutput& output) override;
    void SetPaused(int voice, bool paused) override;
    void Stop(int voice) override;

    // Voices sounding now, by voice id.
    const std::map<int, Voice>& voices() const { return voices_; }
    // Every start, oldest first.
    const std::vector<Started>& started() const { return started_; }
    int CountStarted(std::string_view clipName) const;
    // Loudest current gain of the voices playing `clipName` (0 if none plays it).
    float CurrentGain(std::string_view clipName) const;
    void ClearRecord() { started_.clear(); }

  private:
    std::map<int, Voice> voices_;
    std::vector<Started> started_;
};

}  // namespace engine
