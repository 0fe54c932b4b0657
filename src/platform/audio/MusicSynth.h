#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

namespace engine {

// The game's music: stereo loops of a little over a minute, written by a small sequencer (chords,
// bass, drums, a lead melody). Each track is a seamless loop: notes that ring past the end sound
// over the start.
class MusicSynth {
  public:
    static constexpr int kTrackCount = 2;
    static constexpr int kSampleRate = 44100;

    // Track 0 is the race music (A minor, 128 beats a minute), track 1 the garage music (D major,
    // 100 beats a minute). Null for another index.
    static std::shared_ptr<AudioClip> Track(int index);
};

}  // namespace engine
