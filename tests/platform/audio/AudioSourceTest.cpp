/*
 * Runs AudioSource components in a headless world and checks the voices they open on a silent
 * device, which records them. A typical test creates a source, gives it a generated clip, plays it
 * and steps frames. Clip time advances with those frames, so lengths can be checked as frame
 * counts: 0.5 s is 30 frames. The audio system is one global object shared by all tests, so the
 * fixture resets it and installs a fresh device around each one.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioDevice.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::AudioSystem;
using engine::Vector3;

// A clip of `seconds` at a low rate: small, and lengths come out exact.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
    // At 1000 samples a second, 0.5 s becomes 500 samples. The cast drops fractions, so use whole
    // milliseconds.
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * 1000), 1000);
    return std::make_shared<AudioClip>(name, 1000, 1, std::move(pcm));
}

// The world is a member, so it is built before SetUp and destroyed after TearDown. Sources
// therefore outlive the final Reset and must cope with the device going away first.
class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reset comes first so that nothing from an earlier test remains; the check for exactly
        // one history record depends on it.
        AudioSystem::Get().Reset();
        AudioSystem::Get().UseDevice(std::make_unique<engine::SilentAudioDevice>());
    }
    void TearDown() override { AudioSystem::Get().Reset(); }
    // Valid only between SetUp and TearDown, while the silent device is installed.
    engine::SilentAudioDevice& device() { return *AudioSystem::Get().silentDevice(); }

    // The scene owns the returned source, so the pointer dies with its object. It has no clip yet,
    // so playOnAwake has nothing to start and tests call Play themselves.
    AudioSource* Source(const std::string& name, Vector3 at = {}) {
        auto* go = world.Create(name);
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<AudioSource>();
        return s;
    }
    testing_support::HeadlessWorld world;  // 60 frames a second
};

TEST_F(AudioSourceTest, OneShotsOnOneSourceOverlapAndEndOnTheirOwn) {
    AudioSource* s = Source("SoundManager");
    auto beep = Tone("beep", 0.5f);
    s->PlayOneShot(beep);
    world.Frames(12);  // 0.2 s
    s->PlayOneShot(beep);
    world.Frames(12);
    s->PlayOneShot(beep, 0.5f);
    EXPECT_EQ(s->playingOneShots(), 3);
    EXPECT_EQ(device().voices().size(), 3u);
    EXPECT_EQ(device().CountStarted("beep"), 3);
    // The newest voice is last in started(). Its gain is the one-shot's volume of 0.5 times the
    // source's default volume of 1.
    EXPECT_FLOAT_EQ(device().started().back().output.gain, 0.5f);
    EXPECT_FALSE(s->isPlaying()) << "one-shots are not the source's clip";

    world.Frames(12);  // the first one (0.6 s old) has ended
    EXPECT_EQ(s->playingOneShots(), 2);
    // The second beep is now 54 frames old and the third 42, both past the 30 frames a beep lasts.
    world.Frames(30);
    EXPECT_EQ(s->playingOneShots(), 0);
    EXPECT_TRUE(device().voices().empty());
}

TEST_F(AudioSourceTest, OneShotsPlayAlongsideTheClipAndStopWithIt) {
    AudioSource* s = Source("Bike");
    s->clip = Tone("engine", 1.0f);
    s->loop = true;
    s->Play();
    s->PlayOneShot(Tone("crash", 2.0f));
    world.Frames(5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(device().voices().size(), 2u);
    // After 5 frames neither sound could have ended by itself: one loops and the other lasts 120
    // frames. Only Stop explains the empty voice list.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->playingOneShots(), 0);
    EXPECT_TRUE(device().voices().empty());
}

TEST_F(AudioSourceTest, ClipEndsUnlessLooping) {
    AudioSource* once = Source("Once");
    AudioSource* looped = Source("Loop");
    once->clip = Tone("a", 0.5f);
    looped->clip = Tone("b", 0.5f);
    looped->loop = true;
    once->Play();
    looped->Play();
    world.Frames(29);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(once->time(), 28 / 60.0f, 1e-4f) << "the frame it started in does not count";
    // This brings the counted time to 31 / 60 = 0.517 s, just past the 0.5 s clip. The single play
    // ends, and the loop wraps to about 0.017 s.
    world.Frames(3);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_LT(looped->time(), 0.1f) << "a looping clip wraps to its start";
}

TEST_F(AudioSourceTest, PitchScalesHowFastTheClipRuns) {
    AudioSource* s = Source("Engine");
    s->clip = Tone("e", 10.0f);
    s->SetPitch(2.0f);
    s->Play();
    // The starting frame does not count, so 61 frames make one second, which double pitch turns
    // into 2 s of clip time.
    world.Frames(61);
    EXPECT_NEAR(s->time(), 2.0f, 1e-3f);
    // Zero pitch freezes the position without stopping the clip or rewinding it.
    s->SetPitch(0.0f);
    world.Frames(30);
    EXPECT_NEAR(s->time(), 2.0f, 1e-3f);
}

// Values out of range are pulled to the nearest limit, not ignored: 1.7 becomes 1, -0.2 becomes 0
// and a pitch of 5 becomes 3.
TEST_F(AudioSourceTest, VolumeAndPitchAreClamped) {
    AudioSource* s = Source("Wheel");
    s->SetVolume(1.7f);
    EXPECT_EQ(s->volume(), 1.0f);
    s->SetVolume(-0.2f);
    EXPECT_EQ(s->volume(), 0.0f);
    s->SetPitch(5.0f);
    EXPECT_EQ(s->pitch(), 3.0f);
}

TEST_F(AudioSourceTest, ListenerVolumeScalesEverythingAndPauseHoldsTime) {
    AudioSource* music = Source("Background Music");
    music->clip = Tone("track", 30.0f);
    music->SetVolume(0.5f);
    music->Play();
    world.Frame();
    EXPECT_FLOAT_EQ(device().CurrentGain("track"), 0.5f);

    AudioListener::SetVolume(0.3f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
    world.Frame();
    // Source volume times listener volume: 0.5 * 0.3 = 0.15.
    EXPECT_FLOAT_EQ(device().CurrentGain("track"), 0.15f);
    AudioListener::SetVolume(4.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);

    float before = music->time();
    AudioListener::SetPause(true);
    world.Frames(60);
    EXPECT_FLOAT_EQ(music->time(), before);
    // The voice stays on the device, marked as paused, instead of being released and started again
    // later.
    EXPECT_TRUE(device().voices().begin()->second.paused);
    EXPECT_TRUE(music->isPlaying()) << "a global pause is not the source's own pause";
    // A sound started during the pause waits too.
    music->PlayOneShot(Tone("blip", 0.1f));
    // The blip lasts only 6 frames, so 30 frames would end it if its time were running.
    world.Frames(30);
    EXPECT_EQ(music->playingOneShots(), 1);

    AudioListener::SetPause(false);
    world.Frames(30);
    EXPECT_NEAR(music->time(), before + 0.5f, 1e-3f);
    EXPECT_EQ(music->playingOneShots(), 0);
}

// Unlike a listener pause, a source's own pause makes isPlaying false. The 31 frames before it
// count as 30 because of the starting frame; after UnPause all 30 count, giving 1.0 s.
TEST_F(AudioSourceTest, SourcePauseAndUnpause) {
    AudioSource* s = Source("Ambient");
    s->clip = Tone("wind", 5.0f);
    s->Play();
    world.Frames(31);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    world.Frames(60);
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    world.Frames(30);
    EXPECT_NEAR(s->time(), 1.0f, 1e-3f);
}

TEST_F(AudioSourceTest, AssigningAnotherClipStopsThePlayingOne) {
    AudioSource* s = Source("Wheel");
    s->clip = Tone("asphalt", 2.0f);
    s->loop = true;
    s->Play();
    world.Frame();
    s->clip = s->clip;  // the same clip again changes nothing
    EXPECT_TRUE(s->isPlaying());
    s->clip = Tone("grass", 2.0f);
    EXPECT_FALSE(s->isPlaying());
    // The source stops on assignment, but the test allows one frame before the old voice has to be
    // gone.
    world.Frame();
    EXPECT_TRUE(device().voices().empty());
}

TEST_F(AudioSourceTest, DeactivatingStopsAndActivatingPlaysOnAwake) {
    AudioSource* s = Source("Ambience");
    s->clip = Tone("birds", 3.0f);
    // The clip was set after the object became active, so it takes an off and on cycle for
    // playOnAwake to act.
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying()) << "playOnAwake starts it when the object becomes active";
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(device().voices().empty());
}

TEST_F(AudioSourceTest, MuteKeepsPlayingSilently) {
    AudioSource* s = Source("Ghost");
    s->clip = Tone("engine", 2.0f);
    s->loop = true;
    s->mute = true;
    s->Play();
    world.Frames(3);
    EXPECT_TRUE(s->isPlaying());
    ASSERT_EQ(device().voices().size(), 1u);
    // A muted source keeps its voice at zero gain.
    EXPECT_EQ(device().voices().begin()->second.output.gain, 0.0f);
}

TEST_F(AudioSourceTest, PositionalSoundFadesWithDistanceAndPansToItsSide) {
    auto* ears = world.Create("AudioListener");
    ears->AddComponent<AudioListener>();
    AudioSource* s = Source("Crash", {10, 0, 0});  // to the right of a listener facing +z
    s->clip = Tone("bang", 5.0f);
    s->spatialBlend = 1.0f;
    s->minDistance = 2.0f;
    s->Play();
    world.Frame();
    // This reference points into the device's voice map, so it is good only while that voice
    // exists.
    const auto& out = device().voices().begin()->second.output;
    EXPECT_FLOAT_EQ(out.gain, 0.2f);  // 2 / 10
    EXPECT_GT(out.pan.x, 0.99f);

    // Turned round, the same sound is on the left; the listener follows its object.
    ears->transform()->SetRotation(engine::Quaternion::Euler(0, 180, 0));
    world.Frame();
    EXPECT_LT(device().voices().begin()->second.output.pan.x, -0.99f);

    s->spatialBlend = 0.0f;  // plain stereo: no fading, centred
    world.Frame();
    EXPECT_FLOAT_EQ(device().voices().begin()->second.output.gain, 1.0f);
    EXPECT_EQ(device().voices().begin()->second.output.pan, Vector3{});
}

// The rule is min / distance, with distance first held between min and max. At 300 m that is 3 /
// 300 = 0.01; at 1000 m it stays at 3 / 500 = 0.006. The zero-minimum row fits a floor of 0.001:
// 0.001 / 5 = 0.0002.
TEST(AudioAttenuation, FollowsMinimumOverDistanceBetweenTheLimits) {
    struct Case {
        float distance, min, max, expected;
    } cases[] = {
        {0, 3, 500, 1},         {3, 3, 500, 1}, {6, 3, 500, 0.5f},    {300, 3, 500, 0.01f},
        {1000, 3, 500, 0.006f}, {5, 1, 1, 1},   {5, 0, 500, 0.0002f},  // a zero minimum means "almost none"
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AudioSystem::Attenuation(c.distance, c.min, c.max), c.expected, 1e-5f)
            << c.distance << " m with min " << c.min << " and max " << c.max;
}

TEST_F(AudioSourceTest, ClipAtPointUsesATemporaryObjectThatGoesAfterTheClip) {
    AudioSource* s = AudioSource::PlayClipAtPoint(Tone("thump", 0.5f), {4, 1, 2}, 0.8f);
    ASSERT_NE(s, nullptr);
    // The Ref turns false when the object is destroyed, whereas the raw pointer s would dangle
    // after the clip ends.
    engine::Ref<engine::GameObject> temp(s->gameObject());
    EXPECT_EQ(temp->name, "One shot audio");
    ASSERT_EQ(AudioSystem::Get().history().size(), 1u);
    const engine::PlayRecord& r = AudioSystem::Get().history().front();
    EXPECT_EQ(r.clip, "thump");
    EXPECT_EQ(r.source, "One shot audio");
    EXPECT_EQ(r.position, (Vector3{4, 1, 2}));
    EXPECT_EQ(r.spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(r.volume, 0.8f);

    // The clip needs 30 frames, so the object must survive the first 20 and be gone after 40.
    world.Frames(20);
    EXPECT_TRUE(temp);
    world.Frames(20);
    EXPECT_FALSE(temp) << "destroyed once the clip has played";
    EXPECT_TRUE(device().voices().empty());
}

TEST_F(AudioSourceTest, DestroyingTheSceneReleasesItsVoices) {
    AudioSource* s = Source("Engine");
    s->clip = Tone("engine", 2.0f);
    s->loop = true;
    s->Play();
    world.Frame();
    // No frame runs after this, so the voices must be released as the old scene goes. The pointer
    // s must not be used from here on.
    world.engine().NewScene("Next");
    EXPECT_EQ(AudioSystem::Get().voiceCount(), 0);
    EXPECT_TRUE(device().voices().empty());
}

TEST_F(AudioSourceTest, ACopyTakesTheSettingsButNotTheSound) {
    AudioSource* s = Source("Bike");
    s->clip = Tone("engine", 2.0f);
    // Without this the copy could start by itself when instantiated, hiding whether the playing
    // state was copied.
    s->playOnAwake = false;
    s->SetVolume(0.4f);
    s->minDistance = 3;
    s->Play();
    engine::GameObject* copy = world.scene().Instantiate(*s->gameObject());
    auto* c = copy->GetComponent<AudioSource>();
    EXPECT_FLOAT_EQ(c->volume(), 0.4f);
    EXPECT_EQ(c->minDistance, 3.0f);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_TRUE(s->isPlaying());
    // Stopping the copy must leave the original alone, which shows that the two share no voice.
    c->Stop();
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace
