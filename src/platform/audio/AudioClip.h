// Sound: clips, sources, the listener, the synthesiser of the game's own sounds and the devices
// (OpenAL Soft when a sound card opens, a silent device that keeps the same state otherwise).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace engine {

// A decoded sound: interleaved signed 16-bit PCM. Clips never change once made, so one clip can
// feed any number of sources at once.
class AudioClip : public Asset {
  public:
    AudioClip() = default;
    AudioClip(std::string clipName, int sampleRate, int channels, std::vector<int16_t> samples);

    // Builds a clip from float samples in -1..1 (values outside are clipped).
    static std::shared_ptr<AudioClip> FromFloat(std::string clipName, int sampleRate, int channels,
                                                const std::vector<float>& samples);
    // A clip whose length is known now and whose samples are made on first use (long synthesised
    // music): a headless run on the silent device never pays for samples nobody hears.
    // `make` returns float samples in -1..1, `frames` per channel.
    using FloatGenerator = std::function<std::vector<float>()>;
    static std::shared_ptr<AudioClip> Deferred(std::string clipName, int sampleRate, int channels, int frames,
                                               FloatGenerator make);

    int frequency() const { return sampleRate_; }  // samples per second per channel
    int channels() const { return channels_; }
    int samples() const {
        return generator_ ? deferredFrames_ : static_cast<int>(data_.size()) / channels_;
    }                      // per channel
    float length() const;  // seconds
    const std::vector<int16_t>& data() const {
        if (generator_) Materialise();
        return data_;
    }
    // Whether the samples exist yet (deferred clips make them on first use).
    bool materialised() const { return !generator_; }

    // Unique for the life of the process, unlike the address (a device caches its buffers by it).
    uint64_t id() const { return id_; }

  private:
    int sampleRate_ = 44100;
    int channels_ = 1;
    mutable std::vector<int16_t> data_;
    mutable FloatGenerator generator_;
    int deferredFrames_ = 0;
    uint64_t id_ = NextId();

    void Materialise() const;

    static uint64_t NextId();
};

}  // namespace engine
