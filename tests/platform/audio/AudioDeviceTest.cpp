#include <gtest/gtest.h>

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
            bool tracked = s->isPlaying() && AudioSystem::Get().silentDevice()->CountStarted("synth/countdown_beep") == 1;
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
