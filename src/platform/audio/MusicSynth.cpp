/*
 * Composes two music loops and renders them into interleaved stereo floats. Track picks a song
 * from a static table and gives AudioClip a callback that does the rendering. A Renderer walks the
 * song bar by bar, asks its section function and chord progression what to play, and its part
 * methods turn that into calls to Note, Kick and NoiseHit. Those add their samples into one shared
 * buffer, which is mastered once at the end.
 */
#include "platform/audio/MusicSynth.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/SynthDsp.h"

namespace engine {
namespace {

using D = SynthDsp;
constexpr float kRate = static_cast<float>(MusicSynth::kSampleRate);

struct Chord {
    int root;  // MIDI note of the root in the bass octave
    bool minor;
    // A triad in semitones: {45, true} gives 45, 48, 52 and {41, false} gives 41, 45, 48.
    std::array<int, 3> Tones() const { return {root, root + (minor ? 3 : 4), root + 7}; }
};

enum class Section { Intro, A, B, Outro };

// One note of a melody phrase, in sixteenth steps, pitched by the chord under it so that the same
// phrase follows the harmony when it repeats.
struct PhraseNote {
    int step, length;
    int chordTone;  // 0..2 chord tones, 3 = root an octave up
    int passing;    // scale steps away from the chord tone
};

struct Song {
    std::string name;
    float bpm;
    int bars;
    std::vector<Chord> progression;  // one chord a bar, repeating
    int keyRoot;                     // pitch class of the key
    bool minorKey;
    uint32_t seed;
    int leadOctaveShift;  // semitones added to the bass-octave chord for the melody
    bool arpeggio;
    Section (*section)(int bar);
};

class Renderer {
  public:
    // Keeps a reference, so the song must outlive the renderer. out_ is sized from frames_, which
    // must stay declared before it.
    explicit Renderer(const Song& song)
        : song_(song),
          stepSeconds_(60.0f / song.bpm / 4.0f),
          frames_(FramesOf(song)),
          out_(static_cast<size_t>(frames_ * 2), 0.0f) {}

    // A step is a quarter of a beat, 16 to the bar. At 128 beats a minute it lasts 0.1171875 s, so
    // 36 bars are 576 steps, 67.5 s or 2976750 frames.
    static int64_t FramesOf(const Song& song) {
        return static_cast<int64_t>(std::lround(song.bars * 16 * (60.0f / song.bpm / 4.0f) * kRate));
    }

    std::vector<float> Render() {
        D::Noise noise(song_.seed);
        // Both phrases draw from the same generator, A first; swapping them or adding a draw
        // changes the tunes.
        std::vector<PhraseNote> phraseA = MakePhrase(noise, 0.75f), phraseB = MakePhrase(noise, 0.55f);
        for (int bar = 0; bar < song_.bars; ++bar) {
            Section s = song_.section(bar);
            const Chord& chord = ChordAt(bar);
            Pad(bar, chord, s);
            Bass(bar, chord, s);
            Drums(bar, s);
            if (song_.arpeggio && s != Section::A) Arpeggio(bar, chord);
            // Phrases last two bars, so they start on even bars. The section functions also change
            // on even bars, which keeps a phrase inside one section.
            if ((s == Section::A || s == Section::B) && bar % 2 == 0)
                Lead(bar, s == Section::A ? phraseA : phraseB, s == Section::B ? 12 : 0);
        }
        D::Master(out_, 1.3f, 0.85f);
        // Moves the buffer out, so a Renderer can render only once.
        return std::move(out_);
    }

  private:
    const Song& song_;
    float stepSeconds_;
    int64_t frames_;
    std::vector<float> out_;

    const Chord& ChordAt(int bar) const {
        // The modulo lets callers look past the last bar: bar 28 of the garage tune gives chord 28
        // % 8 = 4, a D like the chord the loop restarts on.
        return song_.progression[static_cast<size_t>(bar) % song_.progression.size()];
    }
    float StepTime(int bar, int step) const { return (bar * 16 + step) * stepSeconds_; }

    bool InScale(int note) const {
        static const bool major[12] = {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1};
        static const bool minor[12] = {1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0};
        // % keeps the sign in C++, so the extra + 12 brings notes below the key root into 0..11.
        int pc = ((note - song_.keyRoot) % 12 + 12) % 12;
        return song_.minorKey ? minor[pc] : major[pc];
    }
    // Moves by semitones but counts only scale notes. In A minor, one step down from 57 passes 56,
    // which is off the scale, and returns 55. Zero steps return the note unchanged.
    int ScaleStep(int note, int steps) const {
        int dir = steps > 0 ? 1 : -1;
        for (int i = 0; i != steps; i += dir) {
            note += dir;
            while (!InScale(note)) note += dir;
        }
        return note;
    }

    // A two-bar phrase: a rhythm with rests, chord tones on the strong steps and passing notes
    // between them, moving mostly by small steps so it sings rather than jumps.
    std::vector<PhraseNote> MakePhrase(D::Noise& noise, float density) const {
        std::vector<PhraseNote> phrase;
        int tone = 2;
        for (int step = 0; step < 32;) {
            bool strong = step % 4 == 0;
            int length = strong ? (noise.Index(3) == 0 ? 4 : 2) : (noise.Index(2) == 0 ? 2 : 1);
            if (step == 28) length = 4;  // land the phrase on a long note
            // The first step sounds whatever the density, so a phrase is never empty. A skipped
            // step becomes a rest of the same length, because step moves on either way.
            if (step == 0 || noise.Uniform(0, 1) < density) {
                // The clamp keeps the tone in 0..3, the range Lead can look up.
                tone = std::clamp(tone + noise.Index(3) - 1, 0, 3);
                int passing = strong ? 0 : noise.Index(3) - 1;
                phrase.push_back({step, length, tone, passing});
            }
            step += length;
        }
        return phrase;
    }

    // Synthesises one note and adds it to the mix. Phases count cycles and grow by frequency over
    // sample rate, so a changing pitch bends without a jump.
    void Note(float start, float seconds, float hz, float gain, float pan, int voice) {
        // voice 0 bass, 1 pad, 2 lead, 3 pluck
        int64_t first = static_cast<int64_t>(std::lround(start * kRate));
        int n = static_cast<int>(seconds * kRate);
        // Equal-power panning: the squares of both gains add up to gain squared, so at pan 0 both
        // sides get about 0.707 of it. Pan must stay in -1..1, or a square root goes negative.
        float left = gain * std::sqrt(0.5f * (1 - pan)), right = gain * std::sqrt(0.5f * (1 + pan));
        D::OnePole lp(voice == 0 ? 900.0f : voice == 1 ? 1400.0f : voice == 2 ? 3200.0f : 2500.0f, kRate);
        float phase = 0, phase2 = 0.37f;
        for (int i = 0; i < n; ++i) {
            float t = i / kRate, v = 0;
            switch (voice) {
                case 0:
                    phase += hz / kRate;
                    // The lower octave needs its own accumulator: half of a wrapped phase would
                    // jump at each wrap.
                    phase2 += 0.5f * hz / kRate;  // a square an octave down gives the line its weight
                    lp.SetCutoff(250.0f + 1400.0f * std::exp(-t * 12.0f), kRate);
                    v = lp.Low(0.6f * D::Saw(phase) + 0.6f * D::Square(phase2)) *
                        D::Envelope(t, seconds, 0.004f, 0.6f, 0.02f);
                    break;
                case 1:
                    // Two saws 0.4 % either side of the pitch beat slowly: at 220 Hz they run at
                    // 220.88 and 219.12 Hz, 1.76 beats a second.
                    phase += hz * 1.004f / kRate;
                    phase2 += hz * 0.996f / kRate;
                    v = lp.Low(D::Saw(phase) + D::Saw(phase2)) * 0.5f *
                        D::Envelope(t, seconds, 0.25f, 0.0f, 0.3f);
                    break;
                case 2: {
                    float vibrato = t > 0.15f ? 0.006f * D::Sine(5.5f * t) : 0.0f;
                    phase += hz * (1 + vibrato) / kRate;
                    v = lp.Low(D::Square(phase, 0.3f) * 0.7f + 0.3f * D::Triangle(phase)) *
                        D::Envelope(t, seconds, 0.01f, 1.2f, 0.04f);
                    break;
                }
                default:
                    phase += hz / kRate;
                    v = (D::Triangle(phase) + 0.4f * D::Sine(2 * phase)) *
                        D::Envelope(t, seconds, 0.002f, 0.14f, 0.02f);
                    break;
            }
            // Kept in 0..1: a large float phase loses the fraction that carries the pitch.
            phase -= std::floor(phase);
            phase2 -= std::floor(phase2);
            D::AddWrapped(out_, 2, first + i, 0, v * left);
            D::AddWrapped(out_, 2, first + i, 1, v * right);
        }
    }

    void Kick(float start, float gain) {
        int64_t first = static_cast<int64_t>(std::lround(start * kRate));
        float phase = 0, seconds = 0.35f;
        for (int i = 0; i < static_cast<int>(seconds * kRate); ++i) {
            float t = i / kRate;
            // The pitch drops from 130 Hz towards 45 Hz. The phase passes fewer than 20 cycles in
            // 0.35 s, so it is left unwrapped.
            phase += (45.0f + 85.0f * std::exp(-t * 30.0f)) / kRate;
            float v = gain * D::Sine(phase) * D::Envelope(t, seconds, 0.001f, 0.12f, 0.03f);
            D::AddWrapped(out_, 2, first + i, 0, v);
            D::AddWrapped(out_, 2, first + i, 1, v);
        }
    }

    // A snare is band-passed noise with a short 190 Hz tone; other hits are high-passed noise.
    // Each hit has its own generator, so its sound does not depend on what was played before.
    void NoiseHit(float start, float seconds, float decay, float gain, float pan, uint32_t seed, bool snare) {
        int64_t first = static_cast<int64_t>(std::lround(start * kRate));
        D::Noise noise(seed);
        D::BandPass band(1800.0f, 0.8f, kRate);
        D::OnePole hp(7000.0f, kRate);
        float left = gain * std::sqrt(0.5f * (1 - pan)), right = gain * std::sqrt(0.5f * (1 + pan));
        for (int i = 0; i < static_cast<int>(seconds * kRate); ++i) {
            float t = i / kRate, w = noise.Next();
            float v = snare ? 1.6f * band.Process(w) + 0.5f * D::Sine(190.0f * t) * std::exp(-t * 25.0f)
                            : hp.High(w);
            v *= D::Envelope(t, seconds, 0.001f, decay, 0.01f);
            D::AddWrapped(out_, 2, first + i, 0, v * left);
            D::AddWrapped(out_, 2, first + i, 1, v * right);
        }
    }

    // Spreads the three chord tones from left to right, an octave above the chord's bass notes.
    // The extra 0.2 s lets a chord fade under the slow attack of the next.
    void Pad(int bar, const Chord& chord, Section s) {
        float gain = s == Section::B ? 0.10f : 0.13f;
        auto tones = chord.Tones();
        for (int k = 0; k < 3; ++k)
            Note(StepTime(bar, 0), 16 * stepSeconds_ + 0.2f, D::MidiToHz(float(tones[k] + 12)), gain,
                 -0.5f + 0.5f * k, 1);
    }

    void Bass(int bar, const Chord& chord, Section s) {
        if (s == Section::Intro && song_.arpeggio) return;  // the garage tune opens with pads alone
        if (song_.bpm > 115) {
            // Driving eighths with octave jumps; the middle section bounces on every other one.
            static const int pattern[8] = {0, 0, 12, 0, 0, 0, 12, 7};
            for (int e = 0; e < 8; ++e) {
                int offset = s == Section::B ? (e % 2 ? 12 : 0) : pattern[e];
                Note(StepTime(bar, e * 2), stepSeconds_ * 1.8f, D::MidiToHz(float(chord.root - 12 + offset)),
                     0.34f, 0, 0);
            }
        } else {
            // A lazier line: root, fifth on the off-beat, root, and a lead-in to the next chord.
            const Chord& next = ChordAt(bar + 1);
            Note(StepTime(bar, 0), stepSeconds_ * 5.5f, D::MidiToHz(float(chord.root - 12)), 0.36f, 0, 0);
            Note(StepTime(bar, 6), stepSeconds_ * 1.8f, D::MidiToHz(float(chord.root - 5)), 0.3f, 0, 0);
            Note(StepTime(bar, 8), stepSeconds_ * 3.5f, D::MidiToHz(float(chord.root - 12)), 0.34f, 0, 0);
            // Approaches the next root from the scale note below: before an A chord (45) in D
            // major the target is 33 and 31 is played, as 32 is off the scale.
            Note(StepTime(bar, 14), stepSeconds_ * 1.8f, D::MidiToHz(float(ScaleStep(next.root - 12, -1))),
                 0.3f, 0, 0);
        }
    }

    void Drums(int bar, Section s) {
        // Gives the hits of a bar different noise. Their offsets do not meet: 4 and 12 for snares,
        // 100 to 115 for hats, 7 for the long hit below.
        uint32_t seed = song_.seed * 31u + uint32_t(bar) * 977u;
        bool racing = song_.bpm > 115;
        if (!racing && (s == Section::Intro || s == Section::Outro)) return;
        for (int step = 0; step < 16; ++step) {
            float t = StepTime(bar, step);
            bool kick = racing ? step % 4 == 0 : (step == 0 || step == 7 || step == 10);
            if (s == Section::Intro && racing && step % 8 != 0) kick = false;
            if (kick) Kick(t, 0.9f);
            if (s != Section::Intro && (step == 4 || step == 12))
                NoiseHit(t, 0.25f, 0.09f, 0.45f, 0.1f, seed + step, true);
            bool hat = s == Section::B && racing ? true : step % 2 == 0;
            if (s != Section::Intro && hat) {
                bool open = racing && step == 14 && bar % 2 == 1;
                float accent = step % 4 == 2 ? 1.0f : 0.6f;
                NoiseHit(t, open ? 0.3f : 0.06f, open ? 0.1f : 0.02f, 0.16f * accent, -0.3f,
                         seed + 100 + step, false);
            }
        }
        // A long, quiet hit marks every eighth bar after the intro: 8, 16, 24 and 32 in the race
        // tune, 8 and 16 in the garage tune.
        if (bar % 8 == 0 && s != Section::Intro)
            NoiseHit(StepTime(bar, 0), 1.5f, 0.5f, 0.12f, 0.3f, seed + 7, false);
    }

    void Arpeggio(int bar, const Chord& chord) {
        static const int order[8] = {0, 1, 2, 3, 2, 1, 0, 1};
        auto tones = chord.Tones();
        for (int step = 0; step < 16; ++step) {
            int idx = order[step % 8];
            // Two octaves above the bass chord: for D major (50) the notes are 74, 78, 81 and, for
            // index 3, the root again at 86.
            int note = (idx == 3 ? tones[0] + 12 : tones[static_cast<size_t>(idx)]) + 24;
            Note(StepTime(bar, step), stepSeconds_ * 1.5f, D::MidiToHz(float(note)), 0.13f,
                 step % 2 ? 0.4f : -0.4f, 3);
        }
    }

    // A note takes its harmony from the bar it falls in: step 20 of a phrase starting at bar 4
    // uses the chord of bar 5.
    void Lead(int bar, const std::vector<PhraseNote>& phrase, int lift) {
        for (const PhraseNote& p : phrase) {
            int noteBar = bar + p.step / 16;
            auto tones = ChordAt(noteBar).Tones();
            int base = p.chordTone == 3 ? tones[0] + 12 : tones[static_cast<size_t>(p.chordTone)];
            int note = ScaleStep(base + song_.leadOctaveShift + lift, p.passing);
            Note(StepTime(bar, p.step), p.length * stepSeconds_ * 0.95f, D::MidiToHz(float(note)), 0.2f,
                 0.15f, 2);
        }
    }
};

// Bars 28 to 35 return to A, so the loop goes from full playing straight back to the intro.
Section RaceSections(int bar) {
    if (bar < 4) return Section::Intro;
    if (bar < 20) return Section::A;
    if (bar < 28) return Section::B;
    return Section::A;
}

Section GarageSections(int bar) {
    if (bar < 4) return Section::Intro;
    if (bar < 16) return Section::A;
    if (bar < 24) return Section::B;
    return Section::Outro;
}

}  // namespace

std::shared_ptr<AudioClip> MusicSynth::Track(int index) {
    // Roots in the bass octave: A2 = 45, F2 = 41, C3 = 48, G2 = 43, D3 = 50, B2 = 47.
    static const Song songs[kTrackCount] = {
        {"synth/music_1",
         128.0f,
         36,
         {{45, true},
          {41, false},
          {48, false},
          {43, false},
          {41, false},
          {43, false},
          {45, true},
          {45, true}},
         9,
         true,
         0x5EED01u,
         24,
         false,
         RaceSections},
        {"synth/music_2",
         100.0f,
         28,
         {{50, false},
          {45, false},
          {47, true},
          {43, false},
          {50, false},
          {45, false},
          {43, false},
          {45, false}},
         2,
         false,
         0x5EED02u,
         24,
         true,
         GarageSections},
    };
    if (index < 0 || index >= kTrackCount) return nullptr;
    const Song& song = songs[index];
    const int frames = static_cast<int>(Renderer::FramesOf(song));
    // The callback's reference stays valid because the song table is static. The frame count comes
    // from the same FramesOf that sizes the rendered buffer, so the two agree.
    return AudioClip::Deferred(song.name, kSampleRate, 2, frames,
                               [&song] { return Renderer(song).Render(); });
}

}  // namespace engine
