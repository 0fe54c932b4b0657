// The display components on a vehicle model: each shows exactly one variant of its family, the
// stored one when it starts. Exhaust, guard, horn and roof hold one object per variant; stickers,
// tyres and rims hold a list of objects per variant (all shown together).
#pragma once

#include <array>
#include <vector>

#include "garage/ItemFamilies.h"
#include "platform/core/Core.h"

namespace garage {

class ObjectVariants : public engine::Component {
  public:
    int carID = 0;  // the vehicle number the keys are built from
    std::vector<engine::Ref<engine::GameObject>> variants;

    void Start() override;
    // Hides every variant, then shows `id` (if it exists) when `state` is set.
    void Set(int id, bool state);
    virtual ItemType type() const = 0;
};

class ListVariants : public engine::Component {
  public:
    int carID = 0;
    // Ring_0 ... Ring_10: the objects of each variant (stickers use the first 7).
    std::array<std::vector<engine::Ref<engine::GameObject>>, 11> lists;

    void Start() override;
    // Shows or hides every object of list `id`; an id without a list does nothing.
    void SetRing(int id, bool state);
    // Hides the lists the family hides before showing one (stickers 0-6, tyres 0-10, rims 0-5).
    void HideAll();
    virtual ItemType type() const = 0;
    virtual int hiddenLists() const = 0;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace garage

class T_Exhaust : public garage::ObjectVariants {
    ENGINE_COMPONENT(T_Exhaust)
  public:
    garage::ItemType type() const override { return garage::ItemType::Exhaust; }
    void SetExhaust(int id, bool state) { Set(id, state); }
    void Reflect(engine::Reflector& r) override;
};

class T_Guard : public garage::ObjectVariants {
    ENGINE_COMPONENT(T_Guard)
  public:
    garage::ItemType type() const override { return garage::ItemType::Guard; }
    void SetGuard(int id, bool state) { Set(id, state); }
    void Reflect(engine::Reflector& r) override;
};

class T_Horn : public garage::ObjectVariants {
    ENGINE_COMPONENT(T_Horn)
  public:
    garage::ItemType type() const override { return garage::ItemType::Horn; }
    void SetHorn(int id, bool state) { Set(id, state); }
    void Reflect(engine::Reflector& r) override;
};

class T_Roof : public garage::ObjectVariants {
    ENGINE_COMPONENT(T_Roof)
  public:
    garage::ItemType type() const override { return garage::ItemType::Roof; }
    void SetRoof(int id, bool state) { Set(id, state); }
    void Reflect(engine::Reflector& r) override;
};

class T_Sticker : public garage::ListVariants {
    ENGINE_COMPONENT(T_Sticker)
  public:
    garage::ItemType type() const override { return garage::ItemType::Sticker; }
    int hiddenLists() const override { return 7; }
};

class T_Teker : public garage::ListVariants {
    ENGINE_COMPONENT(T_Teker)
  public:
    garage::ItemType type() const override { return garage::ItemType::Teker; }
    int hiddenLists() const override { return 11; }
};

class T_Rings : public garage::ListVariants {
    ENGINE_COMPONENT(T_Rings)
  public:
    garage::ItemType type() const override { return garage::ItemType::Ring; }
    int hiddenLists() const override { return 6; }
};
