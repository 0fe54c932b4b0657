/*
 * Resolves a clip name to the synthesiser or to a file, and registers that lookup with the asset
 * database during static initialisation. An unknown name yields null quietly, an undecodable file
 * yields null with a log line.
 */
#include "platform/audio/AudioClipLoader.h"

#include "platform/audio/ClipDecoder.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace engine {
namespace {

const bool registered = [] {
    AssetDatabase::RegisterLoader<AudioClip>(AudioClipLoader::Load);
    return true;
}();

}  // namespace

std::shared_ptr<AudioClip> AudioClipLoader::Load(const std::string& name) {
    if (name.rfind(SoundSynth::kPrefix, 0) == 0) return SoundSynth::Make(name);
    if (name.empty() || name.find("..") != std::string::npos) return nullptr;  // stay inside the assets
    // The bare name goes first, and the first existing file decides: a failed decode does not move
    // on to the next extension.
    for (const char* ext : {"", ".ogg", ".wav"}) {
        std::string path = Paths::Asset(name + ext);
        if (!Paths::Exists(path)) continue;
        ClipDecodeResult r = ClipDecoder::LoadFile(path, name);
        if (!r.clip) Log::Error("Sound file " + path + " could not be read: " + r.error);
        return r.clip;
    }
    return nullptr;
}

}  // namespace engine
