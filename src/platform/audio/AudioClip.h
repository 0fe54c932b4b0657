// Sound: clips, sources, the listener, the synthesiser of the game's own sounds and the devices
// (OpenAL Soft when a sound card opens, a silent device that keeps the same state otherwise).
#pragma once

#include <cstdint>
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

    int frequency() const { return sampleRate_; }  // samples per second per channel
    int channels() const { return channels_; }
    int samples() const { return channels_ > 0 ? static_cast<int>(data_.size()) / channels_ : 0; }  // per channel
    float length() const;  // seconds
    const std::vector<int16_t>& data() const { return data_; }

    // Unique for the life of the process, unlike the address (a device caches its buffers by it).
    uint64_t id() const { return id_; }

private:
    int sampleRate_ = 44100;
    int channels_ = 1;
    std::vector<int16_t> data_;
    uint64_t id_ = NextId();

    static uint64_t NextId();
};

}  // namespace engine
