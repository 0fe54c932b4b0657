// Sound work of a race frame on the silent device (what headless races and tests pay): eight bikes
// with an engine loop, a nitro loop and two skid loops each, pitch and volume changed every frame,
// a moving listener. Also the one-off cost of making the game's clips with the synthesiser.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Core.h"

namespace {

using namespace engine;

class RevDriver : public Component {
    ENGINE_COMPONENT(RevDriver)
  public:
    float phase = 0;
    void Update() override {
        phase += Time::deltaTime();
        for (AudioSource* s : gameObject()->GetComponents<AudioSource>()) {
            s->SetPitch(0.6f + 0.5f * (1 + std::sin(phase * 1.3f)));
            s->SetVolume(0.5f + 0.5f * std::sin(phase));
        }
        transform()->SetPosition(transform()->position() + Vector3{0, 0, 20 * Time::deltaTime()});
    }
};

void BM_RaceFrameSound(benchmark::State& state) {
    AudioSystem::Get().Reset();
    AudioSystem::Get().UseDevice(std::make_unique<SilentAudioDevice>());
    Engine engine(EngineOptions{});
    auto engineLoop = SoundSynth::EngineLoop(), hiss = SoundSynth::NitroHiss(), skid = SoundSynth::TyreSkid();
    GameObject* ears = engine.scene().CreateGameObject("AudioListener");
    ears->AddComponent<AudioListener>();
    ears->AddComponent<RevDriver>();
    for (int bike = 0; bike < 8; ++bike) {
        GameObject* go = engine.scene().CreateGameObject("Bike");
        go->transform()->SetPosition({bike * 3.0f, 0, bike * 10.0f});
        for (auto& clip : {engineLoop, hiss, skid, skid}) {
            auto* s = go->AddComponent<AudioSource>();
            s->clip = clip;
            s->loop = true;
            s->spatialBlend = 1;
            s->minDistance = 3;
            s->Play();
        }
        go->AddComponent<RevDriver>();
    }
    engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
    state.counters["voices"] = AudioSystem::Get().voiceCount();
    AudioSystem::Get().Reset();
}
BENCHMARK(BM_RaceFrameSound)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseEffects(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : SoundSynth::Names()) benchmark::DoNotOptimize(SoundSynth::Make(name));
}
BENCHMARK(BM_SynthesiseEffects)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SynthesiseMusicTrack(benchmark::State& state) {
    // data() writes the samples: what the first play of a track costs on a sound card.
    for (auto _ : state)
        benchmark::DoNotOptimize(MusicSynth::Track(static_cast<int>(state.range(0)))->data().size());
}
BENCHMARK(BM_SynthesiseMusicTrack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
