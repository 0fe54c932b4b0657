#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/AudioClipLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Asset.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::AudioClip;
using engine::SoundSynth;

double Rms(const std::vector<int16_t>& d, size_t from, size_t to, int channels = 1, int channel = 0) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from * channels + channel; i < to * channels && i < d.size(); i += channels, ++n)
        sum += double(d[i]) * d[i];
    return n ? std::sqrt(sum / n) / 32768.0 : 0;
}

TEST(SoundSynth, EveryEffectIsAudibleUnclippedAndFadesInAndOut) {
    for (const std::string& name : SoundSynth::Names()) {
        if (name.find("music") != std::string::npos) continue;  // the music has its own test
        auto clip = SoundSynth::Make(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name, name);
        EXPECT_GT(clip->length(), 0.1f) << name;
        int peak = 0;
        for (int16_t s : clip->data()) peak = std::max(peak, std::abs(int(s)));
        EXPECT_LT(peak, 32000) << name << " must not hit full scale";
        EXPECT_GT(Rms(clip->data(), 0, clip->samples()), 0.02) << name << " is too quiet";
    }
}

// Loops must join without a step; a one-off sound must start and end near silence (no click).
TEST(SoundSynth, LoopsJoinSmoothlyAndOneOffsStartAndEndQuietly) {
    for (const std::string& name : SoundSynth::Names()) {
        if (name.find("music") != std::string::npos) continue;
        auto clip = SoundSynth::Make(name);
        ASSERT_TRUE(clip);
        const auto& d = clip->data();
        bool looping = name.find("loop") != std::string::npos || name.find("hiss") != std::string::npos ||
                       name.find("skid") != std::string::npos || name.find("rumble") != std::string::npos;
        int largestStep = 0;
        for (size_t i = 1; i < d.size(); ++i) largestStep = std::max(largestStep, std::abs(d[i] - d[i - 1]));
        if (looping) {
            EXPECT_LE(std::abs(d.front() - d.back()), largestStep) << name << " jumps at the loop point";
        } else {
            EXPECT_LT(std::abs(d.front()), 600) << name;
            EXPECT_LT(std::abs(d.back()), 600) << name;
        }
    }
}

TEST(SoundSynth, EngineLoopRepeatsOnceAnEngineCycleAtTheStatedRevs) {
    auto clip = SoundSynth::EngineLoop();
    // A four-stroke engine fires every second revolution: one cycle lasts 120 / rpm seconds.
    const int cycle = static_cast<int>(std::lround(120.0f / SoundSynth::kEngineLoopRpm * clip->frequency()));
    const auto& d = clip->data();
    auto correlation = [&](int lag) {
        double s = 0, n0 = 0, n1 = 0;
        for (size_t i = 0; i + lag < d.size(); ++i) {
            s += double(d[i]) * d[i + lag];
            n0 += double(d[i]) * d[i];
            n1 += double(d[i + lag]) * d[i + lag];
        }
        return s / std::sqrt(n0 * n1);
    };
    double atCycle = correlation(cycle);
    EXPECT_GT(atCycle, 0.8);
    // Half and one and a half cycles do not line up (the two firings are uneven), so the loop
    // really has the cycle as its period, not something shorter.
    EXPECT_LT(correlation(cycle / 2), atCycle - 0.2);
    EXPECT_LT(correlation(cycle * 3 / 2), atCycle - 0.2);
}

TEST(SoundSynth, SameNameSameSamplesAndUnknownNamesGiveNothing) {
    auto a = SoundSynth::Make("synth/crash_2"), b = SoundSynth::Make("crash_2");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->data(), b->data());
    EXPECT_NE(a->data(), SoundSynth::Make("synth/crash_1")->data());
    for (const char* bad :
         {"synth/", "synth/crash_9", "synth/music_3", "synth/music_0", "engine", "synth/music_"})
        EXPECT_FALSE(SoundSynth::Make(bad)) << bad;
}

TEST(SoundSynth, ClipsAreFoundByAssetName) {
    auto clip = engine::AssetDatabase::Load<AudioClip>("synth/countdown_beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip.get(), engine::AssetDatabase::Load<AudioClip>("synth/countdown_beep").get())
        << "cached and shared";
    EXPECT_FALSE(engine::AssetDatabase::Load<AudioClip>("sounds/../../etc/passwd"));
    EXPECT_FALSE(engine::AssetDatabase::Load<AudioClip>("sounds/missing"));
}

TEST(MusicSynth, TracksAreMinuteLongStereoLoopsWithABeat) {
    for (int t = 0; t < engine::MusicSynth::kTrackCount; ++t) {
        auto clip = engine::MusicSynth::Track(t);
        ASSERT_TRUE(clip);
        EXPECT_GE(clip->length(), 60.0f);
        EXPECT_EQ(clip->channels(), 2);
        const auto& d = clip->data();
        int peak = 0;
        for (int16_t s : d) peak = std::max(peak, std::abs(int(s)));
        EXPECT_LT(peak, 32000);
        EXPECT_GT(Rms(d, 0, clip->samples(), 2, 0), 0.05);
        // Left and right differ: the parts are spread across the stereo field.
        EXPECT_GT(std::abs(Rms(d, 0, clip->samples(), 2, 0) - Rms(d, 0, clip->samples(), 2, 1)) +
                      std::abs(double(d[200000]) - d[200001]),
                  0.0);

        // The loop point joins like any other moment of the track.
        int largestStep = 0;
        for (size_t i = 2; i < d.size(); ++i) largestStep = std::max(largestStep, std::abs(d[i] - d[i - 2]));
        EXPECT_LE(std::abs(d[0] - d[d.size() - 2]), largestStep);
    }
    EXPECT_FALSE(engine::MusicSynth::Track(engine::MusicSynth::kTrackCount));
}

// The race track has a kick on every beat: the low end is loud just after each beat and quieter
// half-way between beats, all through the drum sections.
TEST(MusicSynth, RaceTrackHasAKickOnTheBeat) {
    auto clip = engine::MusicSynth::Track(0);
    const float beat = 60.0f / 128.0f;
    const int rate = clip->frequency();
    double onBeat = 0, between = 0;
    for (int b = 16; b < 36 * 4; ++b) {  // after the intro
        size_t at = static_cast<size_t>(b * beat * rate);
        size_t window = static_cast<size_t>(0.04f * rate);
        size_t half = static_cast<size_t>((b + 0.5f) * beat * rate);
        onBeat += Rms(clip->data(), at, at + window, 2, 0);
        between += Rms(clip->data(), half + window, half + 2 * window, 2, 0);
    }
    EXPECT_GT(onBeat, between * 1.3);
}

}  // namespace

namespace {

// A minute of music costs a noticeable moment to write; a headless race on the silent device
// never hears it, so the samples wait until something reads them.
TEST(MusicSynth, TracksAreWrittenOnlyWhenTheirSamplesAreRead) {
    testing_support::HeadlessWorld world;
    engine::AudioSystem::Get().Reset();
    engine::AudioSystem::Get().UseDevice(std::make_unique<engine::SilentAudioDevice>());
    auto track = engine::MusicSynth::Track(1);
    ASSERT_NE(track, nullptr);
    EXPECT_FALSE(track->materialised());
    EXPECT_NEAR(track->length(), 28 * 4 * 60.0f / 100.0f, 0.01f);  // 28 bars at 100 beats a minute
    auto* music = world.Create("Background Music")->AddComponent<engine::AudioSource>();
    music->clip = track;
    music->Play();
    world.Frames(30);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 29 / 60.0f, 0.02f);
    EXPECT_FALSE(track->materialised());
    // Read: all of it, exactly as long as promised.
    EXPECT_EQ(track->data().size(), static_cast<size_t>(track->samples()) * 2);
    EXPECT_TRUE(track->materialised());
    engine::AudioSystem::Get().Reset();
}

}  // namespace
