#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string clipName, int sampleRate, int channels, std::vector<int16_t> samples)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100), channels_(channels > 0 ? channels : 1),
      data_(std::move(samples)) {
    name = std::move(clipName);
    // A trailing partial frame would make the two channels of a stereo clip swap roles at the loop.
    data_.resize(data_.size() - data_.size() % static_cast<size_t>(channels_));
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string clipName, int sampleRate, int channels,
                                                const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float v = samples[i];
        if (!std::isfinite(v)) v = 0.0f;
        v = std::clamp(v, -1.0f, 1.0f);
        pcm[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    return std::make_shared<AudioClip>(std::move(clipName), sampleRate, channels, std::move(pcm));
}

float AudioClip::length() const {
    return static_cast<float>(samples()) / static_cast<float>(sampleRate_);
}

uint64_t AudioClip::NextId() {
    static uint64_t next = 1;
    return next++;
}

}  // namespace engine
