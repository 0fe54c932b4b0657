/*
 * Plays voices on OpenAL sources. Start fills or reuses the buffer of a clip, takes a source from
 * the pool and files it under the caller's voice number; Update, SetPaused and Stop find it by
 * that number and ignore one they don't know. Stop only mutes a voice and queues it, so EndFrame
 * must run once a frame to halt queued sources, return them to the pool and delete buffers whose
 * clips are gone. The al calls act on the context that Open or OpenLoopback made current.
 */
#include "platform/audio/OpenALAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdio>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/core/Log.h"

namespace engine {
namespace {

ALCdevice* Dev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* Ctx(void* p) {
    return static_cast<ALCcontext*>(p);
}

// On a machine without a sound card the sound libraries under OpenAL print a screenful of their
// own errors while the device is tried; the game says it once itself, so their stderr is held back
// for the attempt.
class QuietStderr {
  public:
    QuietStderr() {
#if defined(__unix__)
        // Flushed first, so text written before the attempt still reaches the real stderr. The
        // redirect covers descriptor 2 of the whole process, other threads included.
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        // Redirects only when the old descriptor was saved; otherwise it could not be restored.
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
#endif
    }
    ~QuietStderr() {
#if defined(__unix__)
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::Open() {
    ALCdevice* device = nullptr;
    {
        QuietStderr quiet;
        device = alcOpenDevice(nullptr);
    }
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Making the context current can fail after it was created, so it is destroyed before its
    // device is closed.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // Attenuation is ours; sources sit relative to the listener, so OpenAL only pans.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    alListenerf(AL_GAIN, 1.0f);
    return std::unique_ptr<OpenALAudioDevice>(new OpenALAudioDevice(device, context));
}

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::OpenLoopback(int sampleRate) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open) return nullptr;
    ALCdevice* device = open(nullptr);
    if (!device) return nullptr;
    // Pairs of name and value, ended by 0. The stereo float format must match Render, which makes
    // room for two floats a frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    alListenerf(AL_GAIN, 1.0f);
    auto out = std::unique_ptr<OpenALAudioDevice>(new OpenALAudioDevice(device, context));
    out->loopback_ = true;
    return out;
}

bool OpenALAudioDevice::Render(std::vector<float>& stereo, int frames) {
    if (!loopback_ || frames <= 0) return false;
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(Dev(device_), "alcRenderSamplesSOFT"));
    if (!render) return false;
    stereo.assign(static_cast<size_t>(frames) * 2, 0.0f);
    render(Dev(device_), stereo.data(), frames);
    return true;
}

OpenALAudioDevice::~OpenALAudioDevice() {
    for (auto& [id, v] : voices_) stopping_.push_back(std::move(v));
    voices_.clear();
    // With framesLeft at 0 the single EndFrame below halts these voices at once. Buffers go after
    // the sources, as OpenAL refuses to delete a buffer still attached to one.
    for (Voice& v : stopping_) v.framesLeft = 0;
    EndFrame();
    for (unsigned s : freeSources_) alDeleteSources(1, &s);
    for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(context_));
    alcCloseDevice(Dev(device_));
}

unsigned OpenALAudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip->id());
    if (it != buffers_.end()) return it->second.id;
    ALuint buffer = 0;
    // Clears any older error, so the check below speaks only for alGenBuffers.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, clip->data().data(),
                 static_cast<ALsizei>(clip->data().size() * sizeof(int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    // The cache holds the clip weakly, so it does not keep it alive; EndFrame uses that to find
    // stale buffers.
    buffers_[clip->id()] = {buffer, clip};
    return buffer;
}

// Reuses a pooled source before creating one, and returns 0 when OpenAL can give no more.
// AL_SOURCE_RELATIVE is set once, since nothing here changes it later.
unsigned OpenALAudioDevice::TakeSource() {
    if (!freeSources_.empty()) {
        unsigned s = freeSources_.back();
        freeSources_.pop_back();
        return s;
    }
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    return source;
}

// Pitch is kept above 0 because OpenAL rejects other values. The position pans only mono clips;
// OpenAL plays stereo buffers without placing them.
void OpenALAudioDevice::Apply(unsigned source, const VoiceOutput& output) {
    alSourcef(source, AL_GAIN, std::clamp(output.gain, 0.0f, 1.0f));
    alSourcef(source, AL_PITCH, std::clamp(output.pitch, 0.01f, 8.0f));
    alSourcei(source, AL_LOOPING, output.loop ? AL_TRUE : AL_FALSE);
    // Our z points forward, OpenAL's listener looks down -z.
    alSource3f(source, AL_POSITION, output.pan.x, output.pan.y, -output.pan.z);
}

void OpenALAudioDevice::Start(int voice, std::shared_ptr<const AudioClip> clip, float offsetSeconds,
                              const VoiceOutput& output) {
    // An old voice under this number keeps its own source while it fades, and the new one takes
    // another. It is stopped even when the new clip is null or empty.
    Stop(voice);
    if (!clip || clip->samples() == 0) return;
    unsigned buffer = BufferFor(clip);
    unsigned source = buffer ? TakeSource() : 0;
    if (!source) {
        if (!warnedNoSources_)
            Log::Warning("Audio: the sound device has no free voices; some sounds are dropped");
        warnedNoSources_ = true;
        return;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(source, output);
    alSourcef(source, AL_SEC_OFFSET, std::clamp(offsetSeconds, 0.0f, clip->length()));
    alSourcePlay(source);
    voices_[voice] = {source, std::move(clip)};
}

void OpenALAudioDevice::Update(int voice, const VoiceOutput& output) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) Apply(it->second.source, output);
}

void OpenALAudioDevice::SetPaused(int voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // alSourcePlay resumes a paused source where it stopped, but starts a playing one again from
    // the beginning.
    if (paused)
        alSourcePause(it->second.source);
    else
        alSourcePlay(it->second.source);
}

void OpenALAudioDevice::Stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alSourcef(it->second.source, AL_GAIN, 0.0f);
    // EndFrame counts this down from 2 on two calls, then finds 0 and halts the source on the
    // third.
    it->second.framesLeft = 2;
    stopping_.push_back(std::move(it->second));
    voices_.erase(it);
}

void OpenALAudioDevice::EndFrame() {
    for (auto it = stopping_.begin(); it != stopping_.end();) {
        if (it->framesLeft-- > 0) {
            ++it;
            continue;
        }
        alSourceStop(it->source);
        // Detaching the buffer lets it be deleted below. Erasing the voice also drops its hold on
        // the clip, so the buffer can go in this same call.
        alSourcei(it->source, AL_BUFFER, 0);
        freeSources_.push_back(it->source);
        it = stopping_.erase(it);
    }
    // Buffers of clips nobody holds any more (a voice holds its clip while it sounds).
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
