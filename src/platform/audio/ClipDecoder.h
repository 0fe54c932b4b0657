// Reads sound files into clips. Files come from the game's assets but are still treated as untrusted:
// every length is checked against the bytes actually present.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"

namespace engine {

struct ClipDecodeResult {
    std::shared_ptr<AudioClip> clip;  // null on failure
    std::string error;                // why it failed, for the log
};

class ClipDecoder {
  public:
    // RIFF/WAVE with integer PCM of 8, 16, 24 or 32 bits, or 32-bit float; mono or stereo.
    static ClipDecodeResult DecodeWav(std::span<const uint8_t> bytes, const std::string& name);
    // Ogg Vorbis, mono or stereo.
    static ClipDecodeResult DecodeOgg(std::span<const uint8_t> bytes, const std::string& name);
    // Picks the decoder from the file's first bytes, not its extension.
    static ClipDecodeResult Decode(std::span<const uint8_t> bytes, const std::string& name);
    static ClipDecodeResult LoadFile(const std::string& path, const std::string& name);
};

}  // namespace engine
