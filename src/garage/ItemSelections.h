// The garage's selection components, one per family: they write the price labels, show a lock on
// every variant not owned, and on a tap equip an owned variant or preview a locked one and open
// the shop.
#pragma once

#include "garage/ItemDisplays.h"
#include "garage/T_Shop.h"
#include "platform/core/Core.h"

namespace garage {

class ItemSelection : public engine::Component {
  public:
    engine::Ref<T_Shop> tShop;

    void Start() override;
    void UpdateLocks();
    // A variant tapped: equip it when owned, else preview it and open the shop.
    void Select(int id);
    virtual ItemType type() const = 0;

  protected:
    // The family's display component on the model (the first in the scene), its vehicle, and
    // showing one variant as the display's own start does.
    virtual engine::Component* Display() const = 0;
    virtual int DisplayCar() const = 0;
    virtual void ShowOnly(int id) const = 0;
};

template <class D>
class DisplaySelection : public ItemSelection {
  protected:
    D* TheDisplay() const { return this->scene()->template FindObjectOfType<D>(); }
    engine::Component* Display() const override { return TheDisplay(); }
    int DisplayCar() const override {
        D* d = TheDisplay();
        return d ? d->carID : 0;
    }
};

template <class D>
class ObjectSelection : public DisplaySelection<D> {
  protected:
    void ShowOnly(int id) const override {
        if (D* d = this->TheDisplay()) d->Set(id, true);
    }
};

template <class D>
class ListSelection : public DisplaySelection<D> {
  protected:
    void ShowOnly(int id) const override {
        if (D* d = this->TheDisplay()) {
            d->HideAll();
            d->SetRing(id, true);
        }
    }
};

}  // namespace garage

#define LEANLINE_SELECTION(Name, Base, Display, Type, Op)                                 \
    class Name : public garage::Base<Display> {                                           \
        ENGINE_COMPONENT(Name)                                                            \
      public:                                                                             \
        garage::ItemType type() const override { return garage::ItemType::Type; }         \
        void Op(int id) { Select(id); }                                                   \
        void Reflect(engine::Reflector& r) override { engine::Field(r, "tShop", tShop); } \
    };

LEANLINE_SELECTION(T_ExhaustSelection, ObjectSelection, T_Exhaust, Exhaust, SelectExhaust)
LEANLINE_SELECTION(T_GuardSelection, ObjectSelection, T_Guard, Guard, SelectGuard)
LEANLINE_SELECTION(T_HornSelection, ObjectSelection, T_Horn, Horn, SelectHorn)
LEANLINE_SELECTION(T_RoofSelection, ObjectSelection, T_Roof, Roof, SelectRoof)
LEANLINE_SELECTION(T_StickerSelection, ListSelection, T_Sticker, Sticker, SelectRing)
LEANLINE_SELECTION(T_TekerSelection, ListSelection, T_Teker, Teker, SelectRing)
LEANLINE_SELECTION(T_RingSelection, ListSelection, T_Rings, Ring, SelectRing)

#undef LEANLINE_SELECTION
