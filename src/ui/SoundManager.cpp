/*
 * Plays the race scene's music and sounds. Countdown, start and named sounds share the AudioSource
 * on this object, music gets an object of its own once StartMusic runs, and each positional sound
 * gets a short-lived one. Music begins in Start or at a StartMusicAt cue, as musicStart decides,
 * and Update moves on when a track ends. Countdown events arrive through raceEvents_, which is
 * joined in Awake and Start and left in OnDestroy.
 */
#include "ui/SoundManager.h"

#include "platform/audio/AudioListener.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(SoundManager)

void SoundManager::DefaultSounds::Reflect(engine::Reflector& r) {
    engine::Field(r, "countdownSound", countdownSound);
    engine::Field(r, "startRaceSound", startRaceSound);
    engine::Field(r, "checkpointSound", checkpointSound);
    engine::Field(r, "speedTrapSound", speedTrapSound);
}

void SoundManager::AdditionalGameSounds::Reflect(engine::Reflector& r) {
    engine::Field(r, "soundName", soundName);
    engine::Field(r, "sound", sound);
}

void SoundManager::Awake() {
    instance = this;
    audioSource = GetComponent<engine::AudioSource>();
    SetVolume();
    raceEvents_.Join(*scene(), this);
}

void SoundManager::Start() {
    raceEvents_.Join(*scene(), this);  // a race manager made after this one woke
    if (musicStart == MusicStart::Immediate) StartMusic();
}

void SoundManager::OnDestroy() {
    raceEvents_.Leave(this);
}

void SoundManager::OnRaceEvent(const RaceEvent& event) {
    if (event.kind != RaceEvent::Kind::Countdown || event.number < 0) return;
    // Numbers 3, 2 and 1 each give the countdown sound and 0 the start sound; negative numbers
    // were dropped above.
    PlayRaceSound(event.number > 0 ? RaceSound::Countdown : RaceSound::StartRace);
}

void SoundManager::Update() {
    engine::AudioSource* music = bgmAudio.get();
    // bgmAudio stays null until StartMusic has run, so this can't start music ahead of its cue.
    if (!music || backgroundMusic.empty()) return;
    if (!music->isPlaying()) {
        if (playMode == PlayMode::Random) {
            NewRandomTrack();
        } else {
            // Wraps at the end of the list: with three tracks, index 2 goes to (2 + 1) % 3 = 0.
            trackIndex = (trackIndex + 1) % static_cast<int>(backgroundMusic.size());
            PlayMusicTrack(trackIndex);
        }
    }
    music->SetVolume(musicVolume);
}

void SoundManager::SetVolume() {
    // Sound switched off in the main menu ("ses" 1) silences the races too, whatever the volume.
    bool soundOff = engine::Preferences::GetInt("ses") == 1;
    engine::AudioListener::SetVolume(soundOff ? 0.0f : engine::Preferences::GetFloat("MasterVolume", 1.0f));
}

void SoundManager::StartMusic() {
    if (backgroundMusic.empty()) return;
    engine::GameObject* go = scene()->CreateGameObject("Background Music");
    auto* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    // A single track loops by itself, since NewRandomTrack won't restart it. Several tracks must
    // not loop, or isPlaying would never turn false and Update would never change track.
    source->loop = backgroundMusic.size() == 1;
    source->spatialBlend = 0;
    bgmAudio = source;
    if (playMode == PlayMode::Random)
        PlayMusicTrack(engine::Random::Range(0, static_cast<int>(backgroundMusic.size())));
    else
        PlayMusicTrack(0);
}

void SoundManager::PlayMusicTrack(int index) {
    engine::AudioSource* music = bgmAudio.get();
    // An index outside the list, or a call before the music source exists, leaves the current
    // track and lastIndex as they are.
    if (!music || index < 0 || index >= static_cast<int>(backgroundMusic.size())) return;
    music->clip = backgroundMusic[static_cast<size_t>(index)];
    music->Play();
    lastIndex = index;
}

void SoundManager::NewRandomTrack() {
    int count = static_cast<int>(backgroundMusic.size());
    // With one track the loop below could never find an index other than lastIndex and would not
    // end.
    if (count < 2) return;
    // Draws again until the track differs from the last one: after track 1 of three, only 0 or 2
    // is accepted.
    int index = engine::Random::Range(0, count);
    while (index == lastIndex) index = engine::Random::Range(0, count);
    PlayMusicTrack(index);
}

void SoundManager::PlayDefaultSound(const std::shared_ptr<engine::AudioClip>& c) {
    engine::AudioSource* source = audioSource.get();
    if (!source || !c) return;
    // Set on each call because PlaySound uses the same source and may have left it at 1.
    source->spatialBlend = 0;
    source->PlayOneShot(c);
}

void SoundManager::PlaySound(const std::string& name, bool sound2D) {
    engine::AudioSource* source = audioSource.get();
    if (!source) return;
    // Plays every entry that has this name, so duplicates sound together; a name that isn't listed
    // plays nothing.
    source->spatialBlend = sound2D ? 0.0f : 1.0f;
    for (const AdditionalGameSounds& s : additionalGameSounds)
        if (s.soundName == name && s.sound) source->PlayOneShot(s.sound);
}

void SoundManager::PlaySoundAtLocation(const std::string& name, engine::Vector3 location) {
    for (const AdditionalGameSounds& s : additionalGameSounds)
        if (s.soundName == name && s.sound) PlayClip(s.sound, location, 1, 1);
}

void SoundManager::PlayClip(std::shared_ptr<engine::AudioClip> clip, engine::Vector3 position, float volume,
                            float minDistance) {
    // A sound nobody can hear needs no object (a crowded headless race bumps many times a second).
    if (!clip || !engine::Application::hasPresentation()) return;
    engine::GameObject* go = scene()->CreateGameObject("One shot audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1;
    source->clip = clip;
    source->SetVolume(volume);
    source->minDistance = minDistance;
    source->Play();
    // The source needs its object for as long as it plays, so removal waits for the clip's length.
    engine::Destroy(go, clip->length());
}

void SoundManager::Reflect(engine::Reflector& r) {
    engine::Field(r, "audioSource", audioSource);
    engine::Field(r, "defaultSounds", defaultSounds);
    engine::Field(r, "additionalGameSounds", additionalGameSounds);
    engine::Field(r, "musicStart", musicStart);
    engine::Field(r, "playMode", playMode);
    engine::Field(r, "musicVolume", musicVolume);
    engine::Field(r, "backgroundMusic", backgroundMusic);
    engine::Field(r, "bgmAudio", bgmAudio);
    engine::Field(r, "trackIndex", trackIndex);
    engine::Field(r, "lastIndex", lastIndex);
}

void SoundManager::PlayRaceSound(RaceSound sound) {
    switch (sound) {
        case RaceSound::Countdown:
            PlayDefaultSound(defaultSounds.countdownSound);
            break;
        case RaceSound::StartRace:
            PlayDefaultSound(defaultSounds.startRaceSound);
            break;
        case RaceSound::Checkpoint:
            PlayDefaultSound(defaultSounds.checkpointSound);
            break;
        case RaceSound::SpeedTrap:
            PlayDefaultSound(defaultSounds.speedTrapSound);
            break;
    }
}

void SoundManager::StartMusicAt(MusicCue cue) {
    // Immediate matches neither cue, so music that Start has already begun isn't started a second
    // time.
    const MusicStart at =
        cue == MusicCue::BeforeCountdown ? MusicStart::BeforeCountdown : MusicStart::AfterCountdown;
    if (musicStart == at) StartMusic();
}

// Moves the music from the earlier cue to the later one by changing the setting itself. It has to
// run before the BeforeCountdown cue arrives, as that cue would already have started the music.
void SoundManager::HoldMusicUntilStart() {
    if (musicStart == MusicStart::BeforeCountdown) musicStart = MusicStart::AfterCountdown;
}
