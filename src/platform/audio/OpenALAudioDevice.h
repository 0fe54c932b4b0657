#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace engine {

// The sound card through OpenAL Soft. Distance attenuation is worked out by the audio system (the
// same numbers the silent device records); OpenAL only pans and mixes.
class OpenALAudioDevice : public AudioDevice {
  public:
    // Null when no sound device can be opened (no card, no server): the caller falls back to the
    // silent device.
    static std::unique_ptr<OpenALAudioDevice> Open();
    // A device that mixes into memory instead of a sound card (OpenAL Soft's loopback), for
    // checking what the mixer makes of our voices; null when the extension is missing.
    static std::unique_ptr<OpenALAudioDevice> OpenLoopback(int sampleRate);
    // Mixes the next `frames` stereo frames (interleaved floats); loopback devices only.
    bool Render(std::vector<float>& stereo, int frames);
    ~OpenALAudioDevice() override;
    OpenALAudioDevice(const OpenALAudioDevice&) = delete;
    OpenALAudioDevice& operator=(const OpenALAudioDevice&) = delete;

    std::string_view name() const override { return "OpenAL"; }
    bool silent() const override { return false; }

    void Start(int voice, std::shared_ptr<const AudioClip> clip, float offsetSeconds,
               const VoiceOutput& output) override;
    void Update(int voice, const VoiceOutput& output) override;
    void SetPaused(int voice, bool paused) override;
    void Stop(int voice) override;
    void EndFrame() override;

  private:
    struct Buffer {
        unsigned id = 0;
        std::weak_ptr<const AudioClip> clip;
    };
    struct Voice {
        unsigned source = 0;
        std::shared_ptr<const AudioClip> clip;  // keeps the buffer's clip alive while it sounds
        int framesLeft = 0;                     // stopping voices: frames until the source is halted
    };

    OpenALAudioDevice(void* device, void* context) : device_(device), context_(context) {}
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    unsigned TakeSource();
    void Apply(unsigned source, const VoiceOutput& output);

    void* device_;   // ALCdevice
    void* context_;  // ALCcontext
    bool loopback_ = false;
    std::map<uint64_t, Buffer> buffers_;
    std::map<int, Voice> voices_;
    std::vector<unsigned> freeSources_;
    // Stopped voices: silenced at once (the mixer ramps the gain down over its next update),
    // halted and returned to the pool two frames later, once the mixer has had time to play the
    // ramp; halting at once would cut the wave mid-swing and click.
    std::vector<Voice> stopping_;
    bool warnedNoSources_ = false;
};

}  // namespace engine
