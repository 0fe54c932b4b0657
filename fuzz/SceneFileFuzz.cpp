// Scene files: the loader with the engine's own components, then the loaded scene written out and
// read back, as the debug dump does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/assets/SceneFile.h"
#include "platform/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    static engine::Engine* engine = new engine::Engine(engine::EngineOptions{.headless = true});
    const std::string json(reinterpret_cast<const char*>(data), size);
    engine::Scene& scene = engine->NewScene("Fuzz");
    engine::SceneFile::LoadString(scene, json, "scenes/Fuzz.json");
    const std::string dump = engine::SceneFile::Dump(scene);
    engine::Scene& again = engine->NewScene("FuzzAgain");
    engine::SceneFile::LoadString(again, dump, "dump of scenes/Fuzz.json");
    return 0;
}
