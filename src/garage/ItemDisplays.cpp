/*
 * Switches the model objects of a vehicle so that the equipped variant shows. On Start both base
 * classes read the stored variant for their type() and carID, so carID must be set by then. The
 * derived classes supply the family and the reflected field names.
 */
#include "garage/ItemDisplays.h"

ENGINE_REGISTER_COMPONENT(T_Exhaust)
ENGINE_REGISTER_COMPONENT(T_Guard)
ENGINE_REGISTER_COMPONENT(T_Horn)
ENGINE_REGISTER_COMPONENT(T_Roof)
ENGINE_REGISTER_COMPONENT(T_Sticker)
ENGINE_REGISTER_COMPONENT(T_Teker)
ENGINE_REGISTER_COMPONENT(T_Rings)

namespace garage {

void ObjectVariants::Start() {
    Set(EquippedVariant(type(), carID), true);
}

// An id outside the list leaves everything hidden, and so does a false state: with four variants,
// Set(4, true) shows none.
void ObjectVariants::Set(int id, bool state) {
    for (auto& v : variants)
        if (engine::GameObject* go = v.get()) go->SetActive(false);
    if (id >= 0 && id < static_cast<int>(variants.size()))
        if (engine::GameObject* go = variants[static_cast<size_t>(id)].get()) go->SetActive(state);
}

void ListVariants::Start() {
    HideAll();
    SetRing(EquippedVariant(type(), carID), true);
}

// Needed before SetRing shows a list, because SetRing touches only the list it is given and leaves
// the others as they were.
void ListVariants::HideAll() {
    for (int i = 0; i < hiddenLists(); ++i) SetRing(i, false);
}

void ListVariants::Reflect(engine::Reflector& r) {
    static const char* const names[] = {"Ring_0", "Ring_1", "Ring_2", "Ring_3", "Ring_4", "Ring_5",
                                        "Ring_6", "Ring_7", "Ring_8", "Ring_9", "Ring_10"};
    engine::Field(r, "carID", carID);
    // Must not exceed the eleven names and lists, which are indexed without a check.
    int count = type() == ItemType::Sticker ? 7 : 11;
    for (int i = 0; i < count; ++i) engine::Field(r, names[i], lists[static_cast<size_t>(i)]);
}

void ListVariants::SetRing(int id, bool state) {
    if (id < 0 || id >= static_cast<int>(lists.size())) return;
    for (auto& o : lists[static_cast<size_t>(id)])
        if (engine::GameObject* go = o.get()) go->SetActive(state);
}

}  // namespace garage

void T_Exhaust::Reflect(engine::Reflector& r) {
    engine::Field(r, "carID", carID);
    engine::Field(r, "Exhausts", variants);
}
void T_Guard::Reflect(engine::Reflector& r) {
    engine::Field(r, "carID", carID);
    engine::Field(r, "Guards", variants);
}
void T_Horn::Reflect(engine::Reflector& r) {
    engine::Field(r, "carID", carID);
    engine::Field(r, "Horns", variants);
}
void T_Roof::Reflect(engine::Reflector& r) {
    engine::Field(r, "carID", carID);
    engine::Field(r, "Roofs", variants);
}
