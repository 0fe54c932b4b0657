// What the customisation variants of every vehicle are made of: a few plain materials, named
// groups (one per variant) and placed, scaled primitive parts.
#pragma once

#include <memory>
#include <string>

#include "garage/ItemDisplays.h"
#include "platform/core/Core.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace garage {

struct Palette {
    Palette();
    std::shared_ptr<engine::Material> chrome, black, white, gold, red, orange, glass, rubber, blue;
};

// An empty child: the root of one variant.
engine::GameObject* Group(engine::GameObject& parent, const std::string& name);

engine::GameObject* Part(engine::GameObject& parent, const std::string& name,
                         std::shared_ptr<engine::Mesh> mesh, const std::shared_ptr<engine::Material>& mat,
                         engine::Vector3 pos, engine::Quaternion rot = engine::Quaternion::identity(),
                         engine::Vector3 scale = engine::Vector3::one());

// The stored-colour loader and the seven display components of a vehicle, every one for vehicle
// number `carID`; the colour goes on `body` (and `body2`, if any).
struct ItemDisplaySet {
    T_Exhaust* exhaust;
    T_Guard* guard;
    T_Horn* horn;
    T_Roof* roof;
    T_Sticker* sticker;
    T_Teker* tyres;
    T_Rings* rims;
};
ItemDisplaySet AddItemDisplays(engine::GameObject& vehicle, int carID, std::shared_ptr<engine::Material> body,
                               std::shared_ptr<engine::Material> body2 = nullptr);

// The renderer at `path` ("Steering/Bars") below `from`, if any.
engine::MeshRenderer* RendererAt(engine::Transform* from, const std::string& path);

}  // namespace garage
