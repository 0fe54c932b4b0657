#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALAudioDevice.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Log.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::AudioSystem;

// OpenAL reads its driver list once per process, so each case runs in a child process.

TEST(AudioDevice, WithoutASoundDeviceTheGameFallsBackToSilenceWithOneLogLine) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            testing_support::HeadlessWorld world(engine::EngineOptions{.headless = false});
            engine::LogCapture log;
            AudioSystem::Get().Reset();
            bool silent = AudioSystem::Get().device().silent();
            auto* go = world.Create("Bike");
            auto* s = go->AddComponent<engine::AudioSource>();
            s->clip = engine::SoundSynth::CountdownBeep();
            s->Play();
            world.Frames(3);
            bool tracked = s->isPlaying() &&
                           AudioSystem::Get().silentDevice()->CountStarted("synth/countdown_beep") == 1;
            int lines = log.Count(engine::LogLevel::Warning);
            std::exit(silent && tracked && lines == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AudioDevice, OpenALNullDriverPlaysTheSameWayAsTheSilentDevice) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            auto device = engine::OpenALAudioDevice::Open();
            if (!device) std::exit(2);
            testing_support::HeadlessWorld world;
            AudioSystem::Get().Reset();
            AudioSystem::Get().UseDevice(std::move(device));
            auto* s = world.Create("Bike")->AddComponent<engine::AudioSource>();
            s->clip = engine::SoundSynth::CountdownBeep();  // 0.25 s
            s->spatialBlend = 1;
            s->Play();
            s->PlayOneShot(engine::SoundSynth::CoinBlip());
            world.Frames(5);
            s->SetPitch(1.5f);
            s->Pause();
            world.Frames(5);
            s->UnPause();
            world.Frames(30);
            bool ended = !s->isPlaying() && s->playingOneShots() == 0 && AudioSystem::Get().voiceCount() == 0;
            AudioSystem::Get().Reset();  // closes the device
            std::exit(ended ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

// What the mixer makes of a voice whose volume or pitch jumps between two frames: the wave must
// move on smoothly (no step bigger than the tone itself makes), or the player hears a click.
// Returns the exit code for the child process: 0 when smooth.
int MixWithJumps() {
    setenv("ALSOFT_DRIVERS", "null", 1);
    constexpr int kRate = 44100;
    auto device = engine::OpenALAudioDevice::OpenLoopback(kRate);
    if (!device) return 2;
    engine::OpenALAudioDevice* mixer = device.get();
    testing_support::HeadlessWorld world;
    AudioSystem::Get().Reset();
    AudioSystem::Get().UseDevice(std::move(device));
    // A 220 Hz sine: its largest step between samples is 2 * pi * 220 / 44100 of its height.
    std::vector<float> sine(kRate * 2);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.8f * std::sin(2.0f * 3.14159265f * 220.0f * i / kRate);
    auto* s = world.Create("Engine")->AddComponent<engine::AudioSource>();
    s->clip = engine::AudioClip::FromFloat("sine", kRate, 1, sine);
    s->loop = true;
    s->Play();
    float worst = 0, previous = 0;
    bool first = true, ok = true;
    const int frame = kRate / 60;
    auto step = [&] {
        world.Frame();
        std::vector<float> out;
        ok = ok && mixer->Render(out, frame);
        for (size_t i = 0; i < out.size(); i += 2) {
            if (!first) worst = std::max(worst, std::fabs(out[i] - previous));
            previous = out[i];
            first = false;
        }
    };
    for (int i = 0; i < 6; ++i) step();
    s->SetVolume(0.1f);  // full to a tenth at once
    step();
    s->SetPitch(2.0f);
    step();
    s->SetVolume(1.0f);
    step();
    s->Stop();
    for (int i = 0; i < 4; ++i) step();
    AudioSystem::Get().Reset();
    if (!ok) return 3;
    // At double pitch the tone itself steps by up to 0.8 * 2 * 2pi * 220 / 44100 (less after
    // the pan law); a hard cut from full height would be ten times that.
    float limit = 0.8f * 2.0f * 2.0f * 3.14159265f * 220.0f / kRate;
    std::fprintf(stderr, "largest step %.4f, limit %.4f\n", worst, limit * 1.5f);
    return worst > 0 && worst <= limit * 1.5f ? 0 : 1;
}

TEST(AudioDevice, VolumeAndPitchJumpsAndStopsReachTheMixerWithoutClicks) {
    EXPECT_EXIT(std::exit(MixWithJumps()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
