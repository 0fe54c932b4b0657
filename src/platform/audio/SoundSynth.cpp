#include "platform/audio/SoundSynth.h"

#include <cmath>
#include <functional>
#include <utility>

#include "platform/audio/MusicSynth.h"
#include "platform/audio/SynthDsp.h"

namespace engine {
namespace {

using D = SynthDsp;
constexpr float kRate = static_cast<float>(SoundSynth::kSampleRate);

int Frames(float seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

// A clip whose samples are rendered on first use: a run on the silent device never pays for them
// (a race builds the crash sounds of every bike).
std::shared_ptr<AudioClip> LazyMono(std::string_view name, int frames, float peak,
                                    std::function<std::vector<float>()> render) {
    return AudioClip::Deferred(std::string(SoundSynth::kPrefix) + std::string(name), SoundSynth::kSampleRate,
                               1, frames, [render = std::move(render), peak] {
                                   std::vector<float> samples = render();
                                   D::Master(samples, 1.2f, peak);
                                   return samples;
                               });
}

// A looping noise bed: the filters run over the loop twice and only the second pass is kept, so
// their state at the end matches the start and the loop joins without a step.
std::vector<float> LoopedNoise(int frames, uint32_t seed, const std::function<float(float, int)>& shape) {
    std::vector<float> out(static_cast<size_t>(frames));
    D::Noise noise(seed);
    std::vector<float> white(static_cast<size_t>(frames));
    for (float& w : white) w = noise.Next();
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < frames; ++i) {
            float v = shape(white[static_cast<size_t>(i)], i);
            if (pass == 1) out[static_cast<size_t>(i)] = v;
        }
    return out;
}

// A bell-like tone: a sine with an inharmonic partial, both decaying.
void AddBell(std::vector<float>& out, float startSeconds, float hz, float seconds, float gain) {
    int start = Frames(startSeconds), n = Frames(seconds);
    for (int i = 0; i < n && start + i < static_cast<int>(out.size()); ++i) {
        float t = i / kRate;
        float env = D::Envelope(t, seconds, 0.003f, seconds * 0.35f, 0.02f);
        float v = D::Sine(hz * t) + 0.35f * D::Sine(hz * 2.76f * t) * std::exp(-t * 9.0f) +
                  0.15f * D::Sine(hz * 5.4f * t) * std::exp(-t * 20.0f);
        out[static_cast<size_t>(start) + static_cast<size_t>(i)] += gain * env * v;
    }
}

// A plain electronic beep: sine with a touch of odd harmonics so it cuts through engine noise.
std::vector<float> Beep(float hz, float seconds) {
    std::vector<float> out(static_cast<size_t>(Frames(seconds)));
    for (size_t i = 0; i < out.size(); ++i) {
        float t = i / kRate;
        float env = D::Envelope(t, seconds, 0.004f, 0.0f, 0.04f);
        out[i] = env * (D::Sine(hz * t) + 0.2f * D::Sine(3 * hz * t) + 0.08f * D::Sine(5 * hz * t));
    }
    return out;
}

}  // namespace

std::shared_ptr<AudioClip> SoundSynth::EngineLoop() {
    // A parallel twin: one engine cycle is two revolutions, with the two firings 270 degrees apart,
    // which gives the lumpy beat of a big bike. The loop holds a whole number of cycles and is
    // rendered circularly, so it repeats seamlessly at any pitch.
    const float cycleHz = kEngineLoopRpm / 60.0f / 2.0f;  // 25 Hz at 3000 rpm
    const int cycles = 25;
    const int frames = Frames(cycles / cycleHz);
    return LazyMono("engine_loop", frames, 0.8f, [=] {
        std::vector<float> out(static_cast<size_t>(frames));
        D::Noise noise(0xE46u);
        const float cycleFrames = frames / float(cycles);
        const int pulseFrames = Frames(0.03f);
        for (int c = 0; c < cycles; ++c) {
            for (float offset : {0.0f, 0.375f}) {
                int start = static_cast<int>(std::lround((c + offset) * cycleFrames));
                float strength = 0.85f + 0.15f * noise.Next();
                D::OnePole tone(2200.0f, kRate);
                for (int i = 0; i < pulseFrames; ++i) {
                    float t = i / kRate;
                    float body = D::Sine(95.0f * t) * std::exp(-t / 0.012f);
                    float bark = 0.6f * D::Sine(310.0f * t) * std::exp(-t / 0.004f);
                    float puff = 0.5f * noise.Next() * std::exp(-t / 0.002f);
                    float v = tone.Low(strength * (body + bark + puff));
                    D::AddWrapped(out, 1, start + i, 0, v);
                }
            }
        }
        // Intake roar under the pulses, correlated with the firing rate.
        for (int i = 0; i < frames; ++i) {
            float t = i / kRate;
            out[static_cast<size_t>(i)] += 0.12f * D::Sine(cycleHz * 2 * t) + 0.06f * D::Saw(cycleHz * 4 * t);
        }
        return out;
    });
}

std::shared_ptr<AudioClip> SoundSynth::NitroHiss() {
    const int frames = Frames(2.0f);
    return LazyMono("nitro_hiss", frames, 0.7f, [=] {
        D::BandPass band(4500.0f, 0.7f, kRate);
        D::OnePole air(9000.0f, kRate);
        auto out = LoopedNoise(frames, 0x417u, [&](float w, int i) {
            float t = i / kRate;
            float swell = 0.85f + 0.15f * D::Sine(1.5f * t);  // 3 whole cycles in the loop
            return swell * (band.Process(w) + 0.3f * air.Low(w));
        });
        return out;
    });
}

std::shared_ptr<AudioClip> SoundSynth::TyreSkid() {
    // Rubber squeal: a few close partials whose pitch wanders, over a band of hiss. The wander uses
    // whole numbers of cycles per loop, so the loop ends where it began.
    const float seconds = 2.0f;
    const int frames = Frames(seconds);
    return LazyMono("tyre_skid", frames, 0.7f, [=] {
        D::BandPass band(1800.0f, 2.0f, kRate);
        std::vector<float> phase(3, 0.0f);
        const float base[3] = {980.0f, 1240.0f, 1630.0f};
        auto out = LoopedNoise(frames, 0x5C1Du, [&](float w, int i) {
            float t = i / kRate;
            float v = 0.4f * band.Process(w);
            for (int k = 0; k < 3; ++k) {
                float hz = base[k] *
                           (1.0f + 0.03f * D::Sine((k + 2) * t / seconds) + 0.01f * D::Sine(7 * t / seconds));
                float& ph = phase[static_cast<size_t>(k)];
                ph += hz / kRate;
                ph -= std::floor(ph);  // a large float phase loses the fraction that carries the pitch
                v += (0.5f / (k + 1)) * D::Sine(ph);
            }
            return v * (0.8f + 0.2f * D::Sine(5 * t / seconds));
        });
        return out;
    });
}

std::shared_ptr<AudioClip> SoundSynth::OffRoadRumble() {
    // Low rumble of tyres on dirt with the crackle of gravel thrown against the bike.
    const int frames = Frames(2.0f);
    return LazyMono("offroad_rumble", frames, 0.75f, [=] {
        D::OnePole low1(180.0f, kRate), low2(120.0f, kRate);
        D::BandPass grit(2500.0f, 1.5f, kRate);
        D::Noise sparse(0x6A7Eu);
        auto out = LoopedNoise(frames, 0x0FF5u, [&](float w, int i) {
            float rumble = 3.0f * low2.Low(low1.Low(w));
            float click = (sparse.NextU() % 900u == 0u) ? sparse.Next() * 4.0f : 0.0f;
            return rumble + 0.5f * grit.Process(click + 0.05f * w);
        });
        return out;
    });
}

std::shared_ptr<AudioClip> SoundSynth::CrashThump(int variant) {
    // A body blow (falling sine) and a burst of debris; the heavier variants add clanks of metal.
    variant = ((variant % 3) + 3) % 3;
    const float seconds = 0.7f + 0.15f * variant;
    const int frames = Frames(seconds);
    return LazyMono("crash_" + std::to_string(variant + 1), frames, 0.9f, [=] {
        std::vector<float> out(static_cast<size_t>(frames));
        D::Noise noise(0xC4A5u + uint32_t(variant));
        D::OnePole debris(1200.0f + 900.0f * variant, kRate);
        float phase = 0;
        const float clank[3] = {523.0f, 1187.0f, 2011.0f};
        for (size_t i = 0; i < out.size(); ++i) {
            float t = i / kRate;
            float hz = 40.0f + 70.0f * std::exp(-t * 18.0f);
            phase += hz / kRate;
            float v = D::Sine(phase) * D::Envelope(t, seconds, 0.002f, 0.12f, 0.05f);
            v += 0.7f * debris.Low(noise.Next()) *
                 D::Envelope(t, seconds, 0.001f, 0.05f + 0.04f * variant, 0.05f);
            for (int k = 0; k < variant; ++k)
                v += 0.25f * D::Sine(clank[k] * (1.0f + 0.1f * variant) * t) * std::exp(-t * (8.0f + 4 * k));
            out[i] = v;
        }
        return out;
    });
}

std::shared_ptr<AudioClip> SoundSynth::CountdownBeep() {
    return LazyMono("countdown_beep", Frames(0.25f), 0.7f, [] { return Beep(880.0f, 0.25f); });
}

std::shared_ptr<AudioClip> SoundSynth::StartBeep() {
    return LazyMono("start_beep", Frames(0.7f), 0.75f, [] { return Beep(1760.0f, 0.7f); });
}

std::shared_ptr<AudioClip> SoundSynth::CheckpointChime() {
    return LazyMono("checkpoint_chime", Frames(0.9f), 0.7f, [] {
        std::vector<float> out(static_cast<size_t>(Frames(0.9f)));
        AddBell(out, 0.0f, D::MidiToHz(88), 0.5f, 0.6f);    // E6
        AddBell(out, 0.12f, D::MidiToHz(95), 0.75f, 0.6f);  // B6
        return out;
    });
}

std::shared_ptr<AudioClip> SoundSynth::SpeedTrapChime() {
    return LazyMono("speed_trap_chime", Frames(0.9f), 0.7f, [] {
        std::vector<float> out(static_cast<size_t>(Frames(0.9f)));
        const int notes[3] = {84, 88, 91};  // C6 E6 G6, quicker and brighter than the checkpoint
        for (int k = 0; k < 3; ++k)
            AddBell(out, 0.07f * k, D::MidiToHz(float(notes[k])), 0.8f - 0.07f * k, 0.5f);
        return out;
    });
}

std::shared_ptr<AudioClip> SoundSynth::Horn() {
    // Two reeds a major third apart, as a road horn has.
    const float seconds = 0.8f;
    return LazyMono("horn", Frames(seconds), 0.7f, [=] {
        std::vector<float> out(static_cast<size_t>(Frames(seconds)));
        D::OnePole body(1800.0f, kRate);
        for (size_t i = 0; i < out.size(); ++i) {
            float t = i / kRate;
            float v = D::Square(400.0f * t, 0.4f) + 0.8f * D::Square(500.0f * t, 0.4f);
            out[i] = body.Low(v) * D::Envelope(t, seconds, 0.015f, 0.0f, 0.05f);
        }
        return out;
    });
}

std::shared_ptr<AudioClip> SoundSynth::CoinBlip() {
    // Two quick square steps up a fourth: the classic sound of money.
    const float seconds = 0.45f;
    return LazyMono("coin", Frames(seconds), 0.6f, [=] {
        std::vector<float> out(static_cast<size_t>(Frames(seconds)));
        for (size_t i = 0; i < out.size(); ++i) {
            float t = i / kRate;
            float hz = t < 0.07f ? D::MidiToHz(83) : D::MidiToHz(88);  // B5 then E6
            float env = t < 0.07f ? D::Envelope(t, 0.07f, 0.002f, 0.0f, 0.004f)
                                  : D::Envelope(t - 0.07f, seconds - 0.07f, 0.002f, 0.12f, 0.03f);
            out[i] = 0.5f * env * D::Square(hz * t, 0.25f);
        }
        return out;
    });
}

std::shared_ptr<AudioClip> SoundSynth::ErrorBlip() {
    // Two low buzzes: "no".
    const float seconds = 0.36f;
    return LazyMono("error", Frames(seconds), 0.6f, [=] {
        std::vector<float> out(static_cast<size_t>(Frames(seconds)));
        D::OnePole soft(1500.0f, kRate);
        for (size_t i = 0; i < out.size(); ++i) {
            float t = i / kRate;
            float env = D::Envelope(t, 0.14f, 0.003f, 0.0f, 0.01f) +
                        D::Envelope(t - 0.2f, 0.14f, 0.003f, 0.0f, 0.01f);
            out[i] = soft.Low(env * (D::Square(150.0f * t) + 0.5f * D::Saw(151.5f * t)));
        }
        return out;
    });
}

std::shared_ptr<AudioClip> SoundSynth::AmbientLoop() {
    // Wind in the open with now and then a bird: gusts follow slow whole-loop cycles, and chirps
    // are placed circularly, so the loop has no seam.
    const float seconds = 8.0f;
    const int frames = Frames(seconds);
    return LazyMono("ambient_loop", frames, 0.5f, [=] {
        D::OnePole l1(400.0f, kRate), l2(250.0f, kRate);
        auto out = LoopedNoise(frames, 0xA3Bu, [&](float w, int i) {
            float t = i / kRate;
            float gust = 0.55f + 0.3f * D::Sine(t / seconds) + 0.15f * D::Sine(3 * t / seconds + 0.2f);
            return 2.5f * gust * l2.Low(l1.Low(w));
        });
        D::Noise birds(0xB1Du);
        for (int chirp = 0; chirp < 6; ++chirp) {
            int start = birds.Index(frames);
            float base = birds.Uniform(2600.0f, 4200.0f);
            int notes = 2 + birds.Index(3);
            for (int k = 0; k < notes; ++k) {
                float phase = 0;
                int len = Frames(0.07f);
                for (int i = 0; i < len; ++i) {
                    float t = i / kRate;
                    phase += base * (1.0f + 0.25f * t / 0.07f) / kRate;
                    D::AddWrapped(out, 1, start + k * Frames(0.1f) + i, 0,
                                  0.08f * D::Sine(phase) * D::Envelope(t, 0.07f, 0.01f, 0.0f, 0.03f));
                }
            }
        }
        return out;
    });
}

std::vector<std::string> SoundSynth::Names() {
    std::vector<std::string> names;
    for (const char* n : {"engine_loop", "nitro_hiss", "tyre_skid", "offroad_rumble", "crash_1", "crash_2",
                          "crash_3", "countdown_beep", "start_beep", "checkpoint_chime", "speed_trap_chime",
                          "horn", "coin", "error", "ambient_loop"})
        names.push_back(std::string(kPrefix) + n);
    for (int i = 1; i <= MusicSynth::kTrackCount; ++i)
        names.push_back(std::string(kPrefix) + "music_" + std::to_string(i));
    return names;
}

std::shared_ptr<AudioClip> SoundSynth::Make(std::string_view name) {
    if (name.substr(0, kPrefix.size()) == kPrefix) name.remove_prefix(kPrefix.size());
    static const std::pair<std::string_view, std::function<std::shared_ptr<AudioClip>()>> table[] = {
        {"engine_loop", EngineLoop},
        {"nitro_hiss", NitroHiss},
        {"tyre_skid", TyreSkid},
        {"offroad_rumble", OffRoadRumble},
        {"crash_1", [] { return CrashThump(0); }},
        {"crash_2", [] { return CrashThump(1); }},
        {"crash_3", [] { return CrashThump(2); }},
        {"countdown_beep", CountdownBeep},
        {"start_beep", StartBeep},
        {"checkpoint_chime", CheckpointChime},
        {"speed_trap_chime", SpeedTrapChime},
        {"horn", Horn},
        {"coin", CoinBlip},
        {"error", ErrorBlip},
        {"ambient_loop", AmbientLoop},
    };
    for (const auto& [n, make] : table)
        if (n == name) return make();
    constexpr std::string_view music = "music_";
    if (name.substr(0, music.size()) == music) {
        std::string_view digits = name.substr(music.size());
        if (digits.size() == 1 && digits[0] >= '1' && digits[0] < '1' + MusicSynth::kTrackCount)
            return MusicSynth::Track(digits[0] - '1');
    }
    return nullptr;
}

}  // namespace engine
