/*
 * Turns sample vectors into shared 16-bit clips, either at once or on first use. Float input goes
 * through one conversion to PCM; a deferred clip stores its generator and frame count instead, and
 * the first call to data() runs the generator. Until then samples() answers from the stored count,
 * so length can be asked without paying for the samples.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string clipName, int sampleRate, int channels, std::vector<int16_t> samples)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      channels_(channels > 0 ? channels : 1),
      data_(std::move(samples)) {
    name = std::move(clipName);
    // A trailing partial frame would make the two channels of a stereo clip swap roles at the loop.
    data_.resize(data_.size() - data_.size() % static_cast<size_t>(channels_));
}

namespace {

// Non-finite samples become silence before the clamp, since a NaN would pass through it. Scaling
// by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767, 0.5 gives 16384.
std::vector<int16_t> ToPcm(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float v = samples[i];
        if (!std::isfinite(v)) v = 0.0f;
        v = std::clamp(v, -1.0f, 1.0f);
        pcm[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    return pcm;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string clipName, int sampleRate, int channels,
                                                const std::vector<float>& samples) {
    return std::make_shared<AudioClip>(std::move(clipName), sampleRate, channels, ToPcm(samples));
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string clipName, int sampleRate, int channels, int frames,
                                               FloatGenerator make) {
    auto clip =
        std::make_shared<AudioClip>(std::move(clipName), sampleRate, channels, std::vector<int16_t>{});
    // Without a generator or a positive frame count the clip stays plain and empty, and
    // AudioSystem::Play answers it with 0.
    if (make && frames > 0) {
        clip->generator_ = std::move(make);
        clip->deferredFrames_ = frames;
    }
    return clip;
}

void AudioClip::Materialise() const {
    // Taking the generator out marks the clip as materialised and frees what the generator
    // captured once this call ends.
    FloatGenerator make = std::move(generator_);
    generator_ = nullptr;
    data_ = ToPcm(make());
    // The length promised up front holds whatever the generator made.
    data_.resize(static_cast<size_t>(deferredFrames_) * static_cast<size_t>(channels_), 0);
}

float AudioClip::length() const {
    return static_cast<float>(samples()) / static_cast<float>(sampleRate_);
}

uint64_t AudioClip::NextId() {
    static uint64_t next = 1;
    return next++;
}

}  // namespace engine
