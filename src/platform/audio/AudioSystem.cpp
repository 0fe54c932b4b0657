/*
 * Keeps the table of playing voices and drives the output device from it. Play adds a voice and
 * starts it on the device, Configure merely stores new settings, and Update advances the clocks,
 * removes ended voices and sends each remaining one its computed gain, pitch and pan. The device
 * is opened on demand, so nearly every path reaches it through device(). Voice ids start at 1 and
 * count up, which leaves 0 free to mean no voice.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/OpenALAudioDevice.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Startup.h"

namespace engine {
namespace {

float Finite01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// A windowed game opens its sound device at start-up, so a machine without one says so once at
// launch rather than at the first sound of a race.
const StartupRegistration registration("sound", 30, [](Engine&, const StartupConfig& config) {
    if (!config.headless) AudioSystem::Get().device();
});

}  // namespace

AudioSystem& AudioSystem::Get() {
    static AudioSystem system;
    return system;
}

// Leaves device_ set on both paths, which device() relies on when it dereferences the pointer.
void AudioSystem::OpenDefaultDevice() {
    if (!Application::isHeadless()) {
        if (auto al = OpenALAudioDevice::Open()) {
            device_ = std::move(al);
            return;
        }
        Log::Warning("No sound device could be opened; sound continues on the silent device");
    }
    device_ = std::make_unique<SilentAudioDevice>();
}

AudioDevice& AudioSystem::device() {
    if (!device_) OpenDefaultDevice();
    return *device_;
}

// Goes through device(), so merely asking can open the default device.
SilentAudioDevice* AudioSystem::silentDevice() {
    return dynamic_cast<SilentAudioDevice*>(&device());
}

// Voices do not carry over: each is stopped on the old device and forgotten, so ids held by
// sources stop existing. Passing null makes the next device() call open the default again.
void AudioSystem::UseDevice(std::unique_ptr<AudioDevice> device) {
    for (auto& [id, v] : voices_)
        if (device_) device_->Stop(id);
    voices_.clear();
    device_ = std::move(device);
}

void AudioSystem::Reset() {
    UseDevice(nullptr);
    history_.clear();
    volume_ = 1;
    paused_ = false;
    listenerPosition_ = {};
    listenerRotation_ = Quaternion::identity();
}

void AudioSystem::SetListener(Vector3 position, Quaternion rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

void AudioSystem::SetVolume(float v) {
    volume_ = Finite01(v);
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // Voices paused on their own are skipped: the device already holds them, and lifting the
    // global pause must not set them going.
    for (auto& [id, v] : voices_)
        if (!v.paused) device().SetPaused(id, paused);
}

// With distances 1 and 500, a sound 4 m away gets 1/4 = 0.25, and one 1000 m away stays at 1/500 =
// 0.002. The two limits are first forced to be positive and in order, so the division is well
// defined.
float AudioSystem::Attenuation(float distance, float minDistance, float maxDistance) {
    minDistance = std::max(minDistance, 1e-3f);
    maxDistance = std::max(maxDistance, minDistance);
    if (!(distance > minDistance)) return 1.0f;  // also for NaN
    return minDistance / std::min(distance, maxDistance);
}

VoiceOutput AudioSystem::Output(const Voice& v) const {
    const VoiceSettings& s = v.settings;
    VoiceOutput out;
    out.loop = s.loop;
    out.pitch = std::isfinite(s.pitch) ? std::max(s.pitch, 0.0f) : 1.0f;
    float blend = Finite01(s.spatialBlend);
    // The inverse rotation turns the world offset into the listener's own axes, which pan is
    // expressed in; its length, the distance, is unaffected.
    Vector3 rel = listenerRotation_.Inverse() * (s.position - listenerPosition_);
    float distance = rel.magnitude();
    float fade = Attenuation(distance, s.minDistance, s.maxDistance);
    // Blend moves the distance fade between no effect and full effect: a fade of 0.25 at blend 0.5
    // gives 1 - 0.75 * 0.5 = 0.625.
    float gain = Finite01(s.volume) * (1.0f + (fade - 1.0f) * blend) * volume_;
    out.gain = s.mute ? 0.0f : Finite01(gain);
    // Pan gets the length of the blend, not of the distance. A sound practically at the listener
    // has no usable direction and is centred.
    out.pan = distance > 1e-4f && std::isfinite(distance) ? rel * (blend / distance) : Vector3{};
    return out;
}

int AudioSystem::Play(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings,
                      float offset, const std::string& sourceName, bool oneShot) {
    if (!clip || clip->samples() == 0) return 0;
    int id = nextVoice_++;
    Voice& v = voices_[id];
    v.clip = clip;
    v.settings = settings;
    v.time = std::isfinite(offset) ? std::clamp(offset, 0.0f, clip->length()) : 0.0f;
    VoiceOutput out = Output(v);
    history_.push_back({clip->name, sourceName, settings.position, Finite01(settings.volume),
                        Finite01(settings.spatialBlend), out.gain, oneShot, settings.loop});
    device().Start(id, clip, v.time, out);
    // A voice started during a global pause is held at once, and SetPaused(false) releases it
    // later.
    if (paused_) device().SetPaused(id, true);
    return id;
}

void AudioSystem::Configure(int voice, const VoiceSettings& settings) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.settings = settings;
}

// The voice's own flag is recorded in any case, but during a global pause the device is left alone
// because it already holds every voice.
void AudioSystem::Pause(int voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.paused == paused) return;
    it->second.paused = paused;
    if (!paused_) device().SetPaused(voice, paused);
}

// Unknown ids are ignored, so callers need not know whether a voice has ended by itself.
void AudioSystem::Stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    voices_.erase(it);
    device().Stop(voice);
}

bool AudioSystem::IsPaused(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.paused;
}

float AudioSystem::Time(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() ? it->second.time : 0.0f;
}

void AudioSystem::Seek(int voice, float seconds) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !std::isfinite(seconds)) return;
    Voice& v = it->second;
    v.time = std::clamp(seconds, 0.0f, v.clip->length());
    // Restart the device's voice at the new place; the tracked state stays as it was.
    device().Stop(voice);
    device().Start(voice, v.clip, v.time, Output(v));
    // The restart lost the device's paused state, so it is applied again for either kind of pause.
    if (v.paused || paused_) device().SetPaused(voice, true);
}

const AudioClip* AudioSystem::ClipOf(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() ? it->second.clip.get() : nullptr;
}

// A bad or negative frame time counts as 0, so clocks never run backwards and the outputs are
// still refreshed.
void AudioSystem::Update(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    AudioDevice& dev = device();
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        bool running = !v.paused && !paused_;
        // A voice started since the last Update skips this advance, as the frame's time passed
        // before it began.
        if (running && !v.fresh) {
            float length = v.clip->length();
            v.time += dt * (std::isfinite(v.settings.pitch) ? std::max(v.settings.pitch, 0.0f) : 1.0f);
            if (v.time >= length) {
                if (v.settings.loop && length > 0) {
                    // The overshoot is kept so loops stay in time: 2.3 s in a 2 s clip continues
                    // at 0.3 s.
                    v.time = std::fmod(v.time, length);
                } else {
                    dev.Stop(it->first);
                    // Erasing yields the next voice, so the loop continues without the increment
                    // below.
                    it = voices_.erase(it);
                    continue;
                }
            }
        }
        v.fresh = false;
        dev.Update(it->first, Output(v));
        ++it;
    }
    dev.EndFrame();
}

int AudioSystem::CountPlayed(const std::string& clipName) const {
    return static_cast<int>(std::count_if(history_.begin(), history_.end(),
                                          [&](const PlayRecord& r) { return r.clip == clipName; }));
}

}  // namespace engine
