/*
 * Registers the light component, names its reflected fields and looks up the sun.
 */
#include "platform/render/Light.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Light)

void Light::Reflect(Reflector& r) {
    Field(r, "type", type);
    Field(r, "color", color);
    Field(r, "intensity", intensity);
    Field(r, "shadows", shadows);
    Field(r, "shadowStrength", shadowStrength);
    Field(r, "range", range);
}

// Searches the scene on each call and keeps no pointer; null means no current engine or no enabled
// directional light.
Light* Light::sun() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (Light* l : e->scene().FindObjectsOfType<Light>())
        if (l->enabled() && l->type == LightType::Directional) return l;
    return nullptr;
}

}  // namespace engine
