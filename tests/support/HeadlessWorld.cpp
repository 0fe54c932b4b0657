/*
 * Turns JSON text into a scene: the engine makes the new scene first, then the loader fills it in
 * place.
 */
#include "support/HeadlessWorld.h"

#include "platform/assets/SceneFile.h"

namespace testing_support {

engine::Scene& HeadlessWorld::LoadJson(std::string_view json, const std::string& sceneName,
                                       const std::string& fileName) {
    engine::Scene& s = engine_->NewScene(sceneName);
    engine::SceneFile::LoadString(s, json, fileName);
    return s;
}

}  // namespace testing_support
