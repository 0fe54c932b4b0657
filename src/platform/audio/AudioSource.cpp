/*
 * Connects a scene object to voices in the AudioSystem. A source holds plain voice ids: one for
 * its clip and a list for overlapping one-shots. Playing calls create voices, SyncVoices hands
 * them fresh settings each frame, and the system may end a voice by itself, so an id is checked
 * with Exists before it is taken as live. Each source also enters itself in a process-wide
 * registry, which the audio pass walks.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource)

namespace {

// A function-local static is built on first use, so it is ready for whichever source is
// constructed first.
std::vector<AudioSource*>& Registry() {
    static std::vector<AudioSource*> sources;
    return sources;
}

}  // namespace

AudioSource::AudioSource() {
    Registry().push_back(this);
}

// A copy (Instantiate) takes the settings but none of the voices: the original keeps its sounds.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      playOnAwake(o.playOnAwake),
      loop(o.loop),
      mute(o.mute),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance),
      volume_(o.volume_),
      pitch_(o.pitch_) {
    // The default constructor does not run for a copy, so it has to register itself or the audio
    // pass would miss it.
    Registry().push_back(this);
}

AudioSource::~AudioSource() {
    // Scenes are torn down without hooks, so the voices are released here too.
    Stop();
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// This is the live list, not a copy: creating or destroying a source while walking it invalidates
// the iteration.
const std::vector<AudioSource*>& AudioSource::all() {
    return Registry();
}

void AudioSource::SetVolume(float v) {
    volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
// A non-finite pitch falls back to normal speed, where SetVolume falls back to silence.
void AudioSource::SetPitch(float p) {
    pitch_ = std::isfinite(p) ? std::clamp(p, 0.0f, 3.0f) : 1.0f;
}

void AudioSource::Reflect(Reflector& r) {
    Field(r, "clip", clip);
    Field(r, "playOnAwake", playOnAwake);
    Field(r, "loop", loop);
    Field(r, "mute", mute);
    Field(r, "volume", volume_);
    Field(r, "pitch", pitch_);
    Field(r, "spatialBlend", spatialBlend);
    Field(r, "minDistance", minDistance);
    Field(r, "maxDistance", maxDistance);
    // Reflection writes the fields directly, so loaded values pass through the setters afterwards
    // to restore their ranges; a stored volume of 3 becomes 1.
    SetVolume(volume_);
    SetPitch(pitch_);
}

namespace {

// Volume and loop are passed in because a one-shot differs from its source in just these two.
// Without an object the position keeps its default.
VoiceSettings SettingsOf(const AudioSource& s, float volume, bool loop) {
    VoiceSettings v;
    v.volume = volume;
    v.pitch = s.pitch();
    v.loop = loop;
    v.mute = s.mute;
    v.spatialBlend = s.spatialBlend;
    v.minDistance = s.minDistance;
    v.maxDistance = s.maxDistance;
    if (s.gameObject()) v.position = s.transform()->position();
    return v;
}

std::string OwnerName(const AudioSource& s) {
    return s.gameObject() ? s.gameObject()->name : std::string();
}

}  // namespace

// Restarts the clip from the beginning. Its previous voice is replaced, while running one-shots
// are left alone.
void AudioSource::Play() {
    AudioSystem& audio = AudioSystem::Get();
    audio.Stop(voice_);
    voice_ = 0;
    paused_ = false;
    if (!clip) return;
    voice_ = audio.Play(clip, SettingsOf(*this, volume_, loop), 0.0f, OwnerName(*this), false);
}

// Can be called repeatedly: the system ignores id 0 and voices that have already ended, so
// disable, destroy and the destructor may each call it.
void AudioSource::Stop() {
    AudioSystem& audio = AudioSystem::Get();
    audio.Stop(voice_);
    voice_ = 0;
    for (const OneShot& o : oneShots_) audio.Stop(o.voice);
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    AudioSystem& audio = AudioSystem::Get();
    paused_ = true;
    audio.Pause(voice_, true);
    for (const OneShot& o : oneShots_) audio.Pause(o.voice, true);
}

void AudioSource::UnPause() {
    AudioSystem& audio = AudioSystem::Get();
    paused_ = false;
    audio.Pause(voice_, false);
    for (const OneShot& o : oneShots_) audio.Pause(o.voice, false);
}

// Pausing through the listener does not count here: a source held by the global pause still
// reports that it plays.
bool AudioSource::isPlaying() const {
    const AudioSystem& audio = AudioSystem::Get();
    if (voice_ == 0 || !audio.Exists(voice_) || paused_) return false;
    // Another clip was assigned since Play: that stopped the old one.
    return audio.ClipOf(voice_) == clip.get();
}

// A paused source is asked separately because isPlaying() is false for it, yet its position should
// remain readable.
float AudioSource::time() const {
    return isPlaying() || paused_ ? AudioSystem::Get().Time(voice_) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    AudioSystem::Get().Seek(voice_, seconds);
}

// Starts an extra voice and remembers its share of the volume, so later changes to the source
// still apply. With a source volume of 0.5 and a scale of 0.4 the voice plays at 0.2; raising the
// source to 1 makes it 0.4.
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    PruneOneShots();
    float scale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.0f, 1.0f) : 0.0f;
    int v = AudioSystem::Get().Play(oneShot, SettingsOf(*this, volume_ * scale, false), 0.0f,
                                    OwnerName(*this), true);
    // An empty clip gets no voice, so there is nothing to track.
    if (v) oneShots_.push_back({v, scale});
}

int AudioSource::playingOneShots() const {
    PruneOneShots();
    return static_cast<int>(oneShots_.size());
}

// Drops the ids of ended voices. It is const, working on a mutable list, so that playingOneShots()
// can count accurately between audio passes.
void AudioSource::PruneOneShots() const {
    const AudioSystem& audio = AudioSystem::Get();
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [&](const OneShot& o) { return !audio.Exists(o.voice); }),
                    oneShots_.end());
}

void AudioSource::SyncVoices() {
    AudioSystem& audio = AudioSystem::Get();
    if (voice_ != 0) {
        if (!audio.Exists(voice_)) {
            voice_ = 0;
        } else if (audio.ClipOf(voice_) != clip.get()) {
            // The system still plays the clip it was given at Play, so a reassigned clip needs an
            // explicit stop here. The new clip waits for its own Play.
            audio.Stop(voice_);
            voice_ = 0;
        } else {
            audio.Configure(voice_, SettingsOf(*this, volume_, loop));
        }
    }
    if (oneShots_.empty()) return;
    PruneOneShots();
    // One-shots follow the object and the source's settings, each at its own share of the volume.
    for (const OneShot& o : oneShots_) audio.Configure(o.voice, SettingsOf(*this, volume_ * o.scale, false));
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

AudioSource* AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position,
                                          float volume) {
    if (!clip) return nullptr;
    Scene& scene = ActiveScene();
    GameObject* go = scene.CreateGameObject("One shot audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = clip;
    source->spatialBlend = 1.0f;
    source->SetVolume(volume);
    source->Play();
    // The object's lifetime is the clip's length at normal pitch, counted from now; changing the
    // returned source's pitch does not alter it.
    scene.Destroy(go, clip->length());
    return source;
}

}  // namespace engine
