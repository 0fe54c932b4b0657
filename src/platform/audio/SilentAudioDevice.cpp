/*
 * Keeps the current voices in a map and a growing log of starts in a list, so both can be queried
 * later. Stopping a voice removes it from the map but not from the log.
 */
#include "platform/audio/SilentAudioDevice.h"

#include <algorithm>

namespace engine {

void SilentAudioDevice::Start(int voice, std::shared_ptr<const AudioClip> clip, float offsetSeconds,
                              const VoiceOutput& output) {
    // Logged before the move below empties clip; a null clip is logged with an empty name.
    started_.push_back({clip ? clip->name : std::string(), offsetSeconds, output});
    voices_[voice] = {std::move(clip), output, false};
}

void SilentAudioDevice::Update(int voice, const VoiceOutput& output) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.output = output;
}

void SilentAudioDevice::SetPaused(int voice, bool paused) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.paused = paused;
}

void SilentAudioDevice::Stop(int voice) {
    voices_.erase(voice);
}

int SilentAudioDevice::CountStarted(std::string_view clipName) const {
    return static_cast<int>(std::count_if(started_.begin(), started_.end(),
                                          [&](const Started& s) { return s.clip == clipName; }));
}

float SilentAudioDevice::CurrentGain(std::string_view clipName) const {
    float gain = 0;
    // Paused voices are left out, so they count as 0.
    for (const auto& [id, v] : voices_)
        if (v.clip && v.clip->name == clipName && !v.paused) gain = std::max(gain, v.output.gain);
    return gain;
}

}  // namespace engine
