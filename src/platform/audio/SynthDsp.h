// Small building blocks of the sound synthesiser. Each sound is rendered once into a buffer when it
// is first asked for, so clarity wins over speed here.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

struct SynthDsp {
    static constexpr float kPi = 3.14159265358979f;
    static constexpr float kTwoPi = 6.28318530717959f;

    // The synthesiser's own noise source: it must not draw from the game's seeded random stream,
    // or generating a clip would change the race.
    struct Noise {
        uint32_t state;
        explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
        uint32_t NextU() {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        }
        float Next() { return static_cast<float>(NextU() >> 8) / 8388608.0f - 1.0f; }  // -1..1
        float Uniform(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }
        int Index(int count) { return count > 0 ? static_cast<int>(NextU() % uint32_t(count)) : 0; }
    };

    // One-pole low-pass; high-pass is the input minus it.
    struct OnePole {
        float a = 0, z = 0;
        OnePole(float cutoffHz, float rate) { SetCutoff(cutoffHz, rate); }
        void SetCutoff(float cutoffHz, float rate) { a = 1.0f - std::exp(-kTwoPi * cutoffHz / rate); }
        float Low(float x) { return z += a * (x - z); }
        float High(float x) { return x - Low(x); }
    };

    // Resonant band-pass (constant peak gain), the usual biquad form.
    struct BandPass {
        float b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        BandPass(float centreHz, float q, float rate) {
            float w = kTwoPi * centreHz / rate, alpha = std::sin(w) / (2 * q), norm = 1 + alpha;
            b0 = alpha / norm;
            b2 = -alpha / norm;
            a1 = -2 * std::cos(w) / norm;
            a2 = (1 - alpha) / norm;
        }
        float Process(float x) {
            float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    static float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }
    static float Saw(float phase) { return 2.0f * (phase - std::floor(phase)) - 1.0f; }  // phase in cycles
    static float Square(float phase, float duty = 0.5f) {
        return (phase - std::floor(phase)) < duty ? 1.0f : -1.0f;
    }
    static float Triangle(float phase) {
        float p = phase - std::floor(phase);
        return p < 0.5f ? 4 * p - 1 : 3 - 4 * p;
    }
    static float Sine(float phase) { return std::sin(kTwoPi * phase); }

    // Attack, then exponential decay to silence; with a release ramp at the end of the note so
    // that no note ever stops with a step (a click).
    static float Envelope(float t, float duration, float attack, float decay, float release = 0.01f) {
        if (t < 0 || t >= duration) return 0;
        float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
        float d = decay > 0 ? std::exp(-std::max(0.0f, t - attack) / decay) : 1.0f;
        float r = release > 0 ? std::min(1.0f, (duration - t) / release) : 1.0f;
        return a * d * r;
    }

    // Adds a signal into a looping buffer: what runs past the end continues at the start, so the
    // tail of the last note sounds over the first beat and the loop has no seam.
    static void AddWrapped(std::vector<float>& buffer, int channels, int64_t frame, int channel,
                           float value) {
        int64_t frames = static_cast<int64_t>(buffer.size()) / channels;
        if (frames <= 0) return;
        frame %= frames;
        if (frame < 0) frame += frames;
        buffer[static_cast<size_t>(frame * channels + channel)] += value;
    }

    // Scales the buffer so that its peak is `peak`, through a gentle saturation first.
    static void Master(std::vector<float>& buffer, float drive, float peak) {
        float max = 0;
        for (float& s : buffer) {
            s = std::tanh(s * drive);
            max = std::max(max, std::fabs(s));
        }
        if (max <= 0) return;
        float k = peak / max;
        for (float& s : buffer) s *= k;
    }
};

}  // namespace engine
