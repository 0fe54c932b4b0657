/*
 * Builds the visible pieces of a customised vehicle and attaches the components that show them.
 * Palette supplies the paints, Group makes the root object of a variant and Part hangs a placed
 * mesh below it. AddItemDisplays puts the colour loader and the displays on the vehicle itself,
 * while RendererAt looks a piece up again by its path.
 */
#include "garage/ItemParts.h"

#include "garage/Paints.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace garage {

namespace {

// Makes a new material on each call, so recolouring one Palette entry leaves the others alone.
std::shared_ptr<engine::Material> Paint(engine::Color c) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    m->SetColor(c);
    return m;
}

}  // namespace

Palette::Palette()
    : chrome(Paint({0.82f, 0.84f, 0.88f, 1})),
      black(Paint({0.06f, 0.06f, 0.07f, 1})),
      white(Paint({0.95f, 0.95f, 0.95f, 1})),
      gold(Paint({0.90f, 0.70f, 0.20f, 1})),
      red(Paint({0.85f, 0.10f, 0.08f, 1})),
      orange(Paint({1.0f, 0.50f, 0.05f, 1})),
      glass(Paint({0.45f, 0.60f, 0.75f, 1})),
      rubber(Paint({0.12f, 0.12f, 0.13f, 1})),
      blue(Paint({0.10f, 0.35f, 0.95f, 1})) {}

engine::GameObject* Group(engine::GameObject& parent, const std::string& name) {
    return parent.scene()->CreateGameObject(name, parent.transform());
}

engine::GameObject* Part(engine::GameObject& parent, const std::string& name,
                         std::shared_ptr<engine::Mesh> mesh, const std::shared_ptr<engine::Material>& mat,
                         engine::Vector3 pos, engine::Quaternion rot, engine::Vector3 scale) {
    engine::GameObject* go = parent.scene()->CreateGameObject(name, parent.transform());
    // Position, rotation and scale are relative to the parent, so a part follows its group when
    // that moves.
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalRotation(rot);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
    return go;
}

ItemDisplaySet AddItemDisplays(engine::GameObject& vehicle, int carID, std::shared_ptr<engine::Material> body,
                               std::shared_ptr<engine::Material> body2) {
    auto* colours = vehicle.AddComponent<ColorLoader>();
    // ColorLoader keeps the number as text because it appends it to its key: vehicle 3 reads
    // "TruckColor3".
    colours->CarID = std::to_string(carID);
    colours->mat = std::move(body);
    colours->mat2 = std::move(body2);
    ItemDisplaySet set{vehicle.AddComponent<T_Exhaust>(), vehicle.AddComponent<T_Guard>(),
                       vehicle.AddComponent<T_Horn>(),    vehicle.AddComponent<T_Roof>(),
                       vehicle.AddComponent<T_Sticker>(), vehicle.AddComponent<T_Teker>(),
                       vehicle.AddComponent<T_Rings>()};
    // Object and list displays have separate base types, hence two loops; a display left out would
    // not get this vehicle's number.
    for (ObjectVariants* d :
         std::initializer_list<ObjectVariants*>{set.exhaust, set.guard, set.horn, set.roof})
        d->carID = carID;
    for (ListVariants* d : std::initializer_list<ListVariants*>{set.sticker, set.tyres, set.rims})
        d->carID = carID;
    return set;
}

engine::MeshRenderer* RendererAt(engine::Transform* from, const std::string& path) {
    engine::Transform* t = from;
    std::string rest = path;
    // For "Steering/Bars" the loop steps into "Steering" and leaves "Bars" for the final Find. A
    // missing step makes t null, which ends the loop and gives a null result.
    for (size_t slash; t && (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1))
        t = t->Find(rest.substr(0, slash));
    t = t ? t->Find(rest) : nullptr;
    return t ? t->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
}

}  // namespace garage
