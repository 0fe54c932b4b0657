#include "platform/render/RenderSettings.h"

#include "platform/core/SceneSystem.h"

namespace engine {

Color RenderSettings::ambientLight{0.36f, 0.38f, 0.42f, 1.0f};
bool RenderSettings::fog = false;
FogMode RenderSettings::fogMode = FogMode::ExponentialSquared;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1.0f};
float RenderSettings::fogDensity = 0.01f;
float RenderSettings::fogStartDistance = 0.0f;
float RenderSettings::fogEndDistance = 300.0f;
std::shared_ptr<Material> RenderSettings::skybox;

void RenderSettings::Reset() {
    ambientLight = {0.36f, 0.38f, 0.42f, 1.0f};
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    skybox.reset();
}

namespace {
// Every new scene starts from the default look; its builder then sets its own fog and sky. (Made
// before the scene is built, so nothing the builder sets is lost.)
const SceneSystemRegistration g_freshLook(-100, [](Scene&) -> std::unique_ptr<SceneSystem> {
    RenderSettings::Reset();
    return nullptr;
});
}  // namespace

std::shared_ptr<Material> RenderSettings::DefaultSky() {
    static std::shared_ptr<Material> sky = [] {
        auto m = std::make_shared<Material>(Shader::Find("Skybox/Gradient"));
        m->name = "Default-Skybox";
        return m;
    }();
    return sky;
}

}  // namespace engine
