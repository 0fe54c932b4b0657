#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace engine {

// Finds clips by asset name: "synth/..." names are made by the synthesiser, anything else is a
// WAV or Ogg Vorbis file under the assets folder (the extension may be left out). Registered with
// the asset database at start-up, so scene files and code ask AssetDatabase::Load<AudioClip>.
class AudioClipLoader {
  public:
    static std::shared_ptr<AudioClip> Load(const std::string& name);
};

}  // namespace engine
